// @vitest-environment happy-dom
import { afterEach, describe, expect, test } from 'vitest';

import { markedDoc, stateOf } from './testing/cursorDoc';
import { mountEditor, typeText, unmountAll } from './testing/editorHarness';
import { WRAPPING_CHARACTERS, wrapSelection } from './wrapSelection';

afterEach(unmountAll);

describe('wrapSelection', () => {
  test.each(WRAPPING_CHARACTERS.map((c) => [c]))('%s wraps the selection and keeps the inner text selected', (c) => {
    const state = stateOf('x «abc» y');
    const spec = wrapSelection(state, c)!;
    const next = state.update(spec).state;
    expect(markedDoc(next)).toBe(`x ${c}«abc»${c} y`);
    expect(state.update(spec).isUserEvent('input.type')).toBe(true);
  });

  test('a backward selection stays backward', () => {
    const state = stateOf('»abc«');
    expect(markedDoc(state.update(wrapSelection(state, '_')!).state)).toBe('_»abc«_');
  });

  test.each([
    ['empty selection', 'ab|c', '*'],
    ['not a marker', '«abc»', 'x'],
    ['two characters', '«abc»', '**'],
  ])('declines: %s', (_name, marked, text) => {
    expect(wrapSelection(stateOf(marked), text)).toBeNull();
  });
});

describe('typing in the editor', () => {
  test.each([
    ['a marker over a selection wraps it', 'say «abc» now', '*', 'say *«abc»* now'],
    ['a quote over a selection wraps it', '«abc»', '"', '"«abc»"'],
    ['an opening parenthesis gets its partner', 'ab|', '(', 'ab(|)'],
    ['an opening bracket gets its partner', '|', '[', '[|]'],
    ['a brace gets its partner', '|', '{', '{|}'],
    ['a quote with nothing selected is typed alone', 'ab|', '"', 'ab"|'],
    ['a marker with nothing selected is typed alone', 'ab|', '*', 'ab*|'],
    ['a parenthesis over a selection wraps it', '«abc»', '(', '(«abc»)'],
  ])('%s', (_name, before, text, after) => {
    const { view } = mountEditor(before);
    typeText(view, text);
    expect(markedDoc(view.state)).toBe(after);
  });
});
