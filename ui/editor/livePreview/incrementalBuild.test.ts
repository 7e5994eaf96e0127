/**
 * The incremental build against a full build: random edits on varied documents, after each of
 * which every unit the field has built must carry exactly the decorations a full build gives
 * it, and every unit of the window must be built.
 */
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorSelection, type EditorState } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { decorationList, setPreviewWindow } from './livePreviewField';
import { pendingFenceField } from './pendingFences';
import { describeDecoration, fullBuild, previewState, previewValue } from './testing/previewState';

/** A small deterministic random generator (the seed is printed with a failure). */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const BLOCKS = [
  '# Heading *em*',
  'Setext\n===',
  'A paragraph with **strong**, *em*, `code`, ~~del~~, ==mark== and [a link](http://x.y).',
  'Math $a+b$ and $$c$$ inline, prices $5 and $6.',
  '$$\nx^2\n$$',
  '- item\n  - nested **b**\n- [ ] task\n- [x] done',
  '1. one\n2. two',
  '> quote *q*\n> more',
  '```js\nlet a = 1;\n```',
  '```mermaid\ngraph TD\n```',
  '    indented code',
  '<div>\n<b>html</b>\n</div>',
  '| a | b |\n|---|---|\n| 1 | 2 |',
  '---',
  '![img](pic.png)',
  'Text with a footnote[^n] and <u>under</u> &amp; more.',
  '[^n]: The note.',
  '[ref]: http://example.com "Title"',
  '[x] a box without a bullet',
];

/** A line too long for inline syntax, with marks that count for the footnote numbers all the same. */
const LONG_LINE = 'Long ' + '*em* [^n] $x$ ==m== '.repeat(520);

/** Parts of `details` elements, which join the blocks between them into one. */
const DETAILS_BLOCKS = ['<details>\n<summary>S *s*</summary>', '<details open>', 'Body **b** [^n].', '</details>', '<!-- </details> -->'];
const DETAILS_SNIPPETS = ['<details>', '</details>', '<details>\n', '\n</details>', '\n\n'];

const SNIPPETS = ['*', '**', '`', '```', '```py\n', '\n', '\n\n', '$', '$$', '# ', '- ', '> ', '==', '[^n]', '<u>', '</u>', 'text', ' ', '---\n', '|', '[', ']:', '\\'];

function randomDocument(next: () => number, blocks: number, from: readonly string[] = BLOCKS): string {
  const parts: string[] = [];
  for (let i = 0; i < blocks; i++) parts.push(from[Math.floor(next() * from.length)]);
  return parts.join(next() < 0.5 ? '\n\n' : '\n\n\n');
}

function randomEdit(state: EditorState, next: () => number, snippets: readonly string[] = SNIPPETS) {
  const length = state.doc.length;
  const at = Math.floor(next() * (length + 1));
  if (next() < 0.35 && length > 0) {
    const to = Math.min(length, at + 1 + Math.floor(next() * 12));
    return { changes: { from: at, to }, selection: EditorSelection.cursor(at) };
  }
  const insert = snippets[Math.floor(next() * snippets.length)];
  return { changes: { from: at, insert }, selection: EditorSelection.cursor(at + insert.length), userEvent: 'input.type' };
}

/** Differences between the built units and a full build (empty when they agree). */
function mismatches(state: EditorState): string[] {
  const value = previewValue(state);
  const full = fullBuild(state);
  const problems: string[] = [];
  const inside = (description: string, from: number, to: number) => {
    const [range] = description.split(' ');
    const [a, b] = range.split('-').map(Number);
    return a >= from && b <= to;
  };
  value.units.between(0, state.doc.length, (from, to) => {
    const built = decorationList(value.statics, from, to).filter((r) => r.from >= from && r.to <= to).map(describeDecoration).sort();
    const expected = full.statics.filter((d) => inside(d, from, to));
    if (JSON.stringify(built) !== JSON.stringify(expected)) problems.push(`unit ${from}-${to}: ${JSON.stringify(built)} != ${JSON.stringify(expected)}`);
    const lines = decorationList(value.lines, from, to).filter((r) => r.from >= from && r.to <= to).map(describeDecoration).sort();
    const expectedLines = full.lines.filter((d) => inside(d, from, to));
    if (JSON.stringify(lines) !== JSON.stringify(expectedLines)) problems.push(`lines ${from}-${to}: ${JSON.stringify(lines)} != ${JSON.stringify(expectedLines)}`);
  });
  // Every line of the window lies in a built unit.
  const { window } = value;
  for (let pos = window.from; pos <= window.to; ) {
    const line = state.doc.lineAt(pos);
    let covered = false;
    value.units.between(line.from, line.to, (from, to) => {
      if (from <= line.from && line.to <= to) covered = true;
    });
    if (!covered) problems.push(`line ${line.number} of the window is not built`);
    pos = line.to + 1;
  }
  return problems;
}

describe('the incremental build', () => {
  test.each(Array.from({ length: 12 }, (_, i) => i + 1))('agrees with a full build after random edits (seed %i)', (seed) => {
    const next = random(seed);
    let state = previewState(randomDocument(next, 30) + '|');
    const length = state.doc.length;
    const windowFrom = Math.floor(length * 0.3);
    state = state.update({ effects: setPreviewWindow.of({ from: windowFrom, to: windowFrom + Math.floor(length * 0.4) }) }).state;
    expect(mismatches(state)).toEqual([]);
    for (let step = 0; step < 60; step++) {
      const edit = randomEdit(state, next);
      const previous = state;
      state = state.update(edit).state;
      const problems = mismatches(state);
      if (problems.length) throw new Error(`seed ${seed}, step ${step}:\n${problems.slice(0, 3).join('\n')}\n--- edit: ${JSON.stringify(edit.changes)}\n--- before:\n${previous.doc}\n--- document:\n${state.doc}`);
    }
  });

  test.each([101, 102])('agrees with a full build after random edits around long lines (seed %i)', (seed) => {
    const next = random(seed);
    let state = previewState(randomDocument(next, 12, [...BLOCKS.slice(0, 6), LONG_LINE, LONG_LINE]) + '|');
    const length = state.doc.length;
    const windowFrom = Math.floor(length * 0.3);
    state = state.update({ effects: setPreviewWindow.of({ from: windowFrom, to: windowFrom + Math.floor(length * 0.4) }) }).state;
    expect(mismatches(state)).toEqual([]);
    for (let step = 0; step < 30; step++) {
      const edit = randomEdit(state, next);
      const previous = state;
      state = state.update(edit).state;
      const problems = mismatches(state);
      if (problems.length) throw new Error(`seed ${seed}, step ${step}:\n${problems.slice(0, 3).join('\n')}\n--- edit: ${JSON.stringify(edit.changes)}\n--- before:\n${previous.doc}\n--- document:\n${state.doc}`);
    }
  });

  test.each([201, 202, 203, 204])('agrees with a full build after random edits around details elements (seed %i)', (seed) => {
    const next = random(seed);
    let state = previewState(randomDocument(next, 30, [...BLOCKS.slice(0, 8), ...DETAILS_BLOCKS, ...DETAILS_BLOCKS]) + '|');
    const length = state.doc.length;
    const windowFrom = Math.floor(length * 0.3);
    state = state.update({ effects: setPreviewWindow.of({ from: windowFrom, to: windowFrom + Math.floor(length * 0.4) }) }).state;
    expect(mismatches(state)).toEqual([]);
    for (let step = 0; step < 60; step++) {
      const edit = randomEdit(state, next, [...SNIPPETS, ...DETAILS_SNIPPETS, ...DETAILS_SNIPPETS]);
      const previous = state;
      state = state.update(edit).state;
      const problems = mismatches(state);
      if (problems.length) throw new Error(`seed ${seed}, step ${step}:\n${problems.slice(0, 3).join('\n')}\n--- edit: ${JSON.stringify(edit.changes)}\n--- before:\n${previous.doc}\n--- document:\n${state.doc}`);
    }
  });

  // Replace all: the new text taken at once, or as one change per match; the link targets and
  // footnote numbers the whole document defines change with it.
  test.each([
    ['the whole text at once', 'whole'],
    ['one change per match', 'matches'],
  ] as const)('agrees with a full build after replacing all matches, %s', (_name, how) => {
    const next = random(301);
    let state = previewState(randomDocument(next, 30) + '|');
    const length = state.doc.length;
    state = state.update({ effects: setPreviewWindow.of({ from: Math.floor(length * 0.2), to: Math.floor(length * 0.7) }) }).state;
    for (const [pattern, replacement] of [
      [/example\.com/g, 'example.org'],
      [/\[\^n\]/g, '[^m] and [^n]'],
      [/\*\*/g, ''],
    ] as const) {
      const before = state.doc.toString();
      const changes =
        how === 'whole'
          ? [{ from: 0, to: before.length, insert: before.replace(pattern, replacement) }]
          : [...before.matchAll(pattern)].map((m) => ({ from: m.index, to: m.index + m[0].length, insert: replacement }));
      state = state.update({ changes }).state;
      expect(state.doc.toString()).toBe(before.replace(pattern, replacement));
      expect(mismatches(state)).toEqual([]);
    }
  });

  test('while a fence is pending, the window agrees with a parse of the text with that line blanked', () => {
    const next = random(99);
    // (Table pipes would read as the cursor mark.)
    const text = () => randomDocument(next, 40).replace(/\|/g, '!');
    let state = previewState(text() + '\n\n|\n\n' + text());
    const at = state.selection.main.head;
    state = state.update({ effects: setPreviewWindow.of({ from: Math.max(0, at - 800), to: at + 800 }) }).state;
    for (const ch of '```py') {
      const head = state.selection.main.head;
      state = state.update({ changes: { from: head, insert: ch }, selection: EditorSelection.cursor(head + 1), userEvent: 'input.type' }).state;
    }
    expect(state.field(pendingFenceField)).toEqual([at]);
    expect(mismatches(state)).toEqual([]);
  });

  test('typing in a paragraph rebuilds only that paragraph', () => {
    const blocks = Array.from({ length: 3000 }, (_, i) => (i % 2 ? '```js\nx\n```' : `Paragraph ${i} with *em*.`));
    let state = previewState(blocks.join('\n\n') + '|');
    const at = state.doc.toString().indexOf('Paragraph 100 ') + 3;
    state = state.update({ effects: setPreviewWindow.of({ from: 0, to: at + 500 }) }).state;
    const built = previewValue(state).units;
    state = state.update({ changes: { from: at, insert: 'x' }, selection: EditorSelection.cursor(at + 1), userEvent: 'input.type' }).state;
    const after = previewValue(state).units;
    // Count the unit markers that are new objects: the rebuilt units.
    const kept = new Set<unknown>();
    built.between(0, state.doc.length, (_from, _to, value) => {
      kept.add(value);
    });
    let rebuilt = 0;
    // (Units at the window's edge may be added as the window grows with the text.)
    after.between(0, at + 100, (_from, _to, value) => {
      if (!kept.has(value)) rebuilt++;
    });
    expect(rebuilt).toBe(1);
  });

  test('a change across the whole window (Replace All) builds a window of its old size, not all it inserted', () => {
    const blocks = Array.from({ length: 4400 }, (_, i) => (i % 2 ? '```js\nx\n```' : `Paragraph ${i} with *em*.`));
    let state = previewState(blocks.join('\n\n') + '|');
    state = state.update({ effects: setPreviewWindow.of({ from: 0, to: 2000 }) }).state;
    const text = state.doc.toString();
    const replaced = text.replace(/Paragraph/g, 'Para');
    state = state.update({ changes: { from: 0, to: text.length, insert: replaced }, userEvent: 'input.replace' }).state;
    const { window } = previewValue(state);
    expect(replaced.length).toBeGreaterThan(70000);
    expect(window.from).toBe(0);
    expect(window.to).toBeLessThanOrEqual(60000);
    let furthest = 0;
    previewValue(state).units.between(0, state.doc.length, (_from, to) => {
      furthest = Math.max(furthest, to);
    });
    expect(furthest).toBeLessThan(61000);
    // Once the parse has gone on and the view has asked again, the window shows what a field
    // made afresh on the new text does.
    const built = (s: EditorState) => {
      ensureSyntaxTree(s, window.to, 60000);
      return s.update({ effects: setPreviewWindow.of(window) }).state;
    };
    state = built(state);
    const fresh = built(previewState(`${replaced}|`));
    const shownIn = (s: EditorState) => decorationList(previewValue(s).statics, window.from, window.to).map(describeDecoration);
    expect(shownIn(state).length).toBeGreaterThan(100);
    expect(shownIn(state)).toEqual(shownIn(fresh));
  });
});
