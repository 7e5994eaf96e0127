/**
 * Line kinds: headings, lists and quotes set or taken away on every non-blank line the main
 * selection touches. The new lines replace the old ones in one change; the selection is left
 * to follow the changes.
 */
import type { EditorState, Line, TransactionSpec } from '@codemirror/state';

import { FORMAT_EVENT } from './inlineMarks';

/** The markers of each line kind, tested on a line after its indent. */
export const LINE_PATTERNS = {
  heading: /^#{1,6}\s+/,
  bullet: /^[-*+]\s+/,
  ordered: /^\d+[.)]\s+/,
  task: /^(?:[-*+]|\d+[.)])\s+\[[ xX]\]\s+/,
  quote: /^>\s?/,
} as const;

/** What a line-marker command puts in front of each line. */
export interface LineMarker {
  marker: string;
  pattern: RegExp;
  /** Numbered from 1 over the non-blank lines instead of `marker`. */
  numbered?: boolean;
}

/** The list and quote commands. */
export const LINE_MARKERS = {
  bulletList: { marker: '- ', pattern: LINE_PATTERNS.bullet },
  orderedList: { marker: '1. ', pattern: LINE_PATTERNS.ordered, numbered: true },
  taskList: { marker: '- [ ] ', pattern: LINE_PATTERNS.task },
  blockquote: { marker: '> ', pattern: LINE_PATTERNS.quote },
} as const satisfies Record<string, LineMarker>;

/** A list or quote command's id. */
export type LineMarkerId = keyof typeof LINE_MARKERS;

const STRIP_ORDER = [LINE_PATTERNS.quote, LINE_PATTERNS.heading, LINE_PATTERNS.task, LINE_PATTERNS.bullet, LINE_PATTERNS.ordered];

/** A line split into its indent and its content without any line marker (each kind at most once). */
export function stripLine(text: string): { indent: string; content: string } {
  const indent = /^\s*/.exec(text)![0];
  let content = text.slice(indent.length);
  for (const pattern of STRIP_ORDER) content = content.replace(pattern, '');
  return { indent, content };
}

function touchedLines(state: EditorState): Line[] {
  const { from, to } = state.selection.main;
  const first = state.doc.lineAt(from).number;
  const last = state.doc.lineAt(to).number;
  const lines: Line[] = [];
  for (let n = first; n <= last; n++) {
    const line = state.doc.line(n);
    if (line.text.trim() !== '') lines.push(line);
  }
  return lines;
}

function rewriteLines(lines: readonly Line[], rewrite: (line: Line, index: number) => string): TransactionSpec | null {
  const changes = lines.flatMap((line, index) => {
    const insert = rewrite(line, index);
    return insert === line.text ? [] : [{ from: line.from, to: line.to, insert }];
  });
  return changes.length ? { changes, scrollIntoView: true, userEvent: FORMAT_EVENT } : null;
}

/**
 * The transaction of a list or quote command: marks every touched non-blank line, or, when
 * all of them carry the marker already, removes their markers. On a blank line alone, the
 * line becomes the marker. Null when nothing changes.
 */
export function setLineMarker(state: EditorState, { marker, pattern, numbered }: LineMarker): TransactionSpec | null {
  const lines = touchedLines(state);
  if (lines.length === 0) {
    const line = state.doc.lineAt(state.selection.main.from);
    return {
      changes: { from: line.from, to: line.to, insert: marker },
      selection: { anchor: line.from + marker.length },
      userEvent: FORMAT_EVENT,
    };
  }
  const allMarked = lines.every((line) => pattern.test(line.text.trimStart()));
  return rewriteLines(lines, (line, index) => {
    const { indent, content } = stripLine(line.text);
    if (allMarked) return indent + content;
    return indent + (numbered ? `${index + 1}. ` : marker) + content;
  });
}

/**
 * The transaction of a heading command of `level` (0 is paragraph): every touched non-blank
 * line becomes a heading of that level, or plain text when all of them are at that level
 * already. Null when nothing changes.
 */
export function setHeading(state: EditorState, level: number): TransactionSpec | null {
  const lines = touchedLines(state);
  if (lines.length === 0) return null;
  const atLevel = new RegExp(`^#{${level}}\\s`);
  const allAtLevel = level > 0 && lines.every((line) => atLevel.test(line.text.trimStart()));
  return rewriteLines(lines, (line) => {
    const { indent, content } = stripLine(line.text);
    if (level === 0 || allAtLevel) return indent + content;
    return `${indent}${'#'.repeat(level)} ${content}`;
  });
}
