import { EditorState, type Extension } from '@codemirror/state';
import type { DecorationSet } from '@codemirror/view';
import { describe, expect, test } from 'vitest';

import { jumpHighlightField, setJumpHighlight } from './jumpHighlight';
import { clampRange, searchPreview, searchPreviewDecorationField, searchPreviewRange, setSearchPreview } from './searchPreview';

const doc = 'first line\nsecond line\nthird';

function stateWith(extensions: Extension) {
  return EditorState.create({ doc, extensions });
}

/** "line:from-to:class" for every decoration. */
function describeDecorations(state: EditorState, set: DecorationSet): string[] {
  const out: string[] = [];
  set.between(0, state.doc.length, (from, to, deco) => {
    out.push(`${state.doc.lineAt(from).number}:${from}-${to}:${deco.spec.class}`);
  });
  return out;
}

describe('search preview', () => {
  test('a match marks its first line and its range; a change clears both', () => {
    let state = stateWith(searchPreview());
    state = state.update({ effects: setSearchPreview.of({ from: 18, to: 28 }) }).state;
    expect(state.field(searchPreviewRange)).toEqual({ from: 18, to: 28 });
    expect(describeDecorations(state, state.field(searchPreviewDecorationField))).toEqual([
      '2:11-11:cm-document-search-line',
      '2:18-28:cm-document-search-match',
    ]);
    // Selection changes keep the preview.
    state = state.update({ selection: { anchor: 2 } }).state;
    expect(state.field(searchPreviewRange)).not.toBeNull();
    state = state.update({ changes: { from: 0, insert: 'x' } }).state;
    expect(state.field(searchPreviewRange)).toBeNull();
    expect(describeDecorations(state, state.field(searchPreviewDecorationField))).toEqual([]);
  });

  test('an empty match marks the line only; null clears', () => {
    let state = stateWith(searchPreview());
    state = state.update({ effects: setSearchPreview.of({ from: 3, to: 3 }) }).state;
    expect(describeDecorations(state, state.field(searchPreviewDecorationField))).toEqual(['1:0-0:cm-document-search-line']);
    state = state.update({ effects: setSearchPreview.of(null) }).state;
    expect(state.field(searchPreviewRange)).toBeNull();
    expect(state.field(searchPreviewDecorationField).size).toBe(0);
  });

  test.each([
    [{ from: -5, to: 3 }, { from: 0, to: 3 }],
    [{ from: 20, to: 999 }, { from: 20, to: doc.length }],
    [{ from: 9, to: 4 }, { from: 9, to: 9 }],
  ])('clampRange %o gives %o', (range, expected) => {
    expect(clampRange(stateWith([]), range)).toEqual(expected);
  });
});

describe('jump highlight', () => {
  test('flashes the line of the position with the variant; a change or null removes it', () => {
    let state = stateWith(jumpHighlightField);
    state = state.update({ effects: setJumpHighlight.of({ pos: 15, variant: 'b' }) }).state;
    expect(describeDecorations(state, state.field(jumpHighlightField))).toEqual([
      '2:11-11:cm-jump-highlight cm-jump-highlight--b',
    ]);
    expect(describeDecorations(state, state.update({ effects: setJumpHighlight.of(null) }).state.field(jumpHighlightField))).toEqual([]);
    const edited = state.update({ changes: { from: 0, insert: 'x' } }).state;
    expect(edited.field(jumpHighlightField).size).toBe(0);
  });
});
