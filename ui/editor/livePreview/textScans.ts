/**
 * Decorations found by scanning a unit's text rather than its tree: task boxes without a
 * bullet, math, highlights, footnotes and blank lines. Matches that overlap code or an HTML
 * preview block are left alone.
 */
import type { Text } from '@codemirror/state';

import { LONG_LINE_LENGTH } from '../longLines';
import { FOOTNOTE_DEFINITION_LINE, FOOTNOTE_MARK, normalizeLabel } from './references';
import type { UnitBuilder } from './unitBuilder';

/** A task line: optional indent and list marker, a box, then white space or the line end. */
export const TASK_PATTERN = /^(\s*(?:(?:[-*+]|\d+[.)])\s+)?)\[([ xX])\](\s|$)/;
const HIGHLIGHT = /==([^=\n]+?)==/g;

/** A math range found by `scanMath`. */
export interface MathMatch {
  from: number;
  to: number;
  tex: string;
  /** Double dollars on lines of their own. */
  block: boolean;
}

/** Builders of the widgets the scans make. */
export interface ScanWidgets {
  /** An inline formula. */
  inlineMath?(builder: UnitBuilder, from: number, to: number, tex: string): void;
  /** A display formula on lines of its own. */
  mathBlock?(builder: UnitBuilder, from: number, to: number, tex: string): void;
  /** A footnote reference showing `number`. */
  footnoteReference?(builder: UnitBuilder, from: number, to: number, number: number): void;
  /** A footnote definition line. */
  footnoteDefinition?(builder: UnitBuilder, from: number, to: number, number: number, text: string): void;
}

/** The math of `text` (starting at document offset `offset`), by the dollar rules. */
export function scanMath(text: string, offset = 0): MathMatch[] {
  const found: MathMatch[] = [];
  const isLineStart = (i: number) => i === 0 || text[i - 1] === '\n';
  const isLineEnd = (i: number) => i === text.length || text[i] === '\n';
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === '\\') {
      i += 2;
      continue;
    }
    if (c !== '$') {
      i++;
      continue;
    }
    if (text[i + 1] === '$') {
      const close = text.indexOf('$$', i + 2);
      if (close < 0) {
        i += 2;
        continue;
      }
      const end = close + 2;
      found.push({ from: offset + i, to: offset + end, tex: text.slice(i + 2, close).trim(), block: isLineStart(i) && isLineEnd(end) });
      i = end;
      continue;
    }
    const next = text[i + 1];
    if (next === undefined || /\s/.test(next)) {
      i++;
      continue;
    }
    let j = i + 1;
    let close = -1;
    while (j < text.length && text[j] !== '\n') {
      if (text[j] === '\\') {
        j += 2;
        continue;
      }
      if (text[j] === '$') {
        close = j;
        break;
      }
      j++;
    }
    if (close < 0 || /\s/.test(text[close - 1]) || /[0-9]/.test(text[close + 1] ?? '')) {
      i++;
      continue;
    }
    found.push({ from: offset + i, to: offset + close + 1, tex: text.slice(i + 1, close).trim(), block: false });
    i = close + 1;
  }
  return found;
}

function scanTasksWithoutBullet(builder: UnitBuilder, from: number, to: number): void {
  const doc = builder.doc;
  for (let pos = from; pos <= to; ) {
    const line = doc.lineAt(pos);
    const match = TASK_PATTERN.exec(line.text);
    if (match && match[1].trim() === '') {
      const box = line.from + match[1].length;
      const end = Math.min(line.to, box + 4);
      if (!builder.excluded(box, end) && !builder.insideBlock(box, end)) {
        // The box may also read as a bracketed link; the box wins.
        builder.dropStatics(box, end);
        builder.hide(box, end, 'never');
        builder.lineClass(line.from, /[xX]/.test(match[2]) ? 'md-task-item md-task-done' : 'md-task-item');
      }
    }
    pos = line.to + 1;
  }
}

function scanHighlights(builder: UnitBuilder, text: string, offset: number): void {
  for (const match of text.matchAll(HIGHLIGHT)) {
    const from = offset + match.index;
    const to = from + match[0].length;
    if (builder.excluded(from, to)) continue;
    const whole = { from, to };
    builder.hide(from, from + 2, whole);
    builder.hide(to - 2, to, whole);
    builder.mark(from + 2, to - 2, 'md-highlight', 'own');
  }
}

function scanFootnotes(builder: UnitBuilder, text: string, offset: number, widgets: ScanWidgets): void {
  const doc = builder.doc;
  let definitionLine = -1;
  for (const match of text.matchAll(FOOTNOTE_MARK)) {
    const from = offset + match.index;
    const to = from + match[0].length;
    if (builder.excluded(from, to)) continue;
    const label = normalizeLabel(match[1]);
    const number = builder.tables.footnotes.get(label) ?? 0;
    const line = doc.lineAt(from);
    const definition = FOOTNOTE_DEFINITION_LINE.exec(line.text);
    if (definition && normalizeLabel(definition[1]) === label) {
      if (line.number !== definitionLine && !builder.insideBlock(line.from, line.to)) {
        definitionLine = line.number;
        widgets.footnoteDefinition?.(builder, line.from, line.to, number, definition[2]);
      }
      continue;
    }
    if (builder.insideBlock(from, to)) continue;
    widgets.footnoteReference?.(builder, from, to, number);
  }
}

function scanBlankLines(builder: UnitBuilder, from: number, to: number): void {
  const doc = builder.doc;
  let previousBlank = false;
  for (let pos = from; pos <= to; ) {
    const line = doc.lineAt(pos);
    const blank = line.text.trim() === '' && !builder.insideBlock(line.from, line.to);
    if (blank) builder.lineClass(line.from, previousBlank ? 'md-blank-line md-blank-line-extra' : 'md-blank-line');
    previousBlank = blank;
    pos = line.to + 1;
  }
}

/**
 * The stretches of `from`..`to` without long lines. A long line is a paragraph of plain text
 * (the parser reads no inline syntax in it), so the inline scans leave it alone too, and a
 * keystroke in it does not rescan megabytes.
 */
function shortLineStretches(doc: Text, from: number, to: number): { from: number; to: number }[] {
  if (to - from <= LONG_LINE_LENGTH) return [{ from, to }];
  const stretches: { from: number; to: number }[] = [];
  let start = from;
  for (let pos = from; pos <= to; ) {
    const line = doc.lineAt(pos);
    if (line.length > LONG_LINE_LENGTH) {
      if (line.from > start) stretches.push({ from: start, to: Math.max(start, line.from - 1) });
      start = line.to + 1;
    }
    pos = line.to + 1;
  }
  if (start < to) stretches.push({ from: start, to });
  return stretches;
}

/** Runs the text scans over a unit from `from` to `to`. */
export function scanUnitText(builder: UnitBuilder, from: number, to: number, widgets: ScanWidgets): void {
  scanTasksWithoutBullet(builder, from, to);
  for (const stretch of shortLineStretches(builder.doc, from, to)) {
    const text = builder.doc.sliceString(stretch.from, stretch.to);
    if (text.includes('$')) {
      for (const math of scanMath(text, stretch.from)) {
        if (builder.excluded(math.from, math.to)) continue;
        if (math.block) widgets.mathBlock?.(builder, math.from, math.to, math.tex);
        else widgets.inlineMath?.(builder, math.from, math.to, math.tex);
      }
    }
    if (text.includes('==')) scanHighlights(builder, text, stretch.from);
    if (text.includes('[^')) scanFootnotes(builder, text, stretch.from, widgets);
  }
  scanBlankLines(builder, from, to);
}
