// @vitest-environment happy-dom
import { undoDepth } from '@codemirror/commands';
import { EditorSelection } from '@codemirror/state';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { isUniform, lineBreaksOf } from './lineBreaks';
import { mountEditor, pressKey, typeText, unmountAll } from './testing/editorHarness';

afterEach(unmountAll);

/** Mounts `text` with the cursor at document position `at` (line breaks count one). */
function editorAt(text: string, at: number) {
  const onChange = vi.fn();
  const editor = mountEditor(text, { value: text, onChange });
  editor.view.dispatch({ selection: EditorSelection.cursor(at) });
  return { ...editor, onChange, text: () => editor.controller.getText() };
}

const ENTER = { key: 'Enter', keyCode: 13 };
const BACKSPACE = { key: 'Backspace', keyCode: 8 };
const UNDO = { key: 'z', keyCode: 90, ctrlKey: true };

describe('line breaks of a text', () => {
  test.each([
    ['no break', 'one line'],
    ['LF', 'a\nb\n'],
    ['CR LF', 'a\r\nb\r\n'],
    ['CR', 'a\rb\r'],
  ])('a text with one kind of break (%s) remembers no line', (_kind, text) => {
    expect(isUniform(lineBreaksOf(text))).toBe(true);
  });

  test.each([
    ['mostly CR LF', 'a\r\nb\nc\r\n', '\r\n', 1],
    ['mostly LF', 'a\nb\r\nc\rd\n', '\n', 2],
    ['mostly CR', 'a\rb\r\nc\r', '\r', 1],
    ['a tie goes to the first line’s break', 'a\nb\r\nc', '\n', 1],
  ])('a mixed text (%s) keeps the breaks that differ from the most common one', (_kind, text, usual, kept) => {
    const breaks = lineBreaksOf(text);
    expect(breaks.usual).toBe(usual);
    expect(breaks.others.size).toBe(kept);
  });
});

describe('an edited document with mixed line breaks', () => {
  const edits: [string, string, number, (e: ReturnType<typeof editorAt>) => void, string][] = [
    ['typing in a line keeps every break', 'a\r\nb\nc\r\nd\r\n', 3, (e) => typeText(e.view, '!'), 'a\r\nb!\nc\r\nd\r\n'],
    ['a new line takes the most common break', 'a\r\nb\r\nc\nd\r\n', 1, (e) => pressKey(e.view, ENTER), 'a\r\n\r\nb\r\nc\nd\r\n'],
    ['a line split before its own break keeps it', 'a\r\nb\nc\r\n', 3, (e) => pressKey(e.view, ENTER), 'a\r\nb\n\r\nc\r\n'],
    ['pasted lines take the most common break', 'a\nb\r\nc\n', 0, (e) => typeText(e.view, 'x\ny\n'), 'x\ny\na\nb\r\nc\n'],
    ['a joined line loses its break', 'a\nb\r\nc\n', 4, (e) => pressKey(e.view, BACKSPACE), 'a\nbc\n'],
    [
      'a deleted break, typed again, takes the most common break',
      'a\nb\r\nc\n',
      4,
      (e) => {
        pressKey(e.view, BACKSPACE);
        pressKey(e.view, ENTER);
      },
      'a\nb\nc\n',
    ],
    ['CR and CR LF', 'a\rb\r\nc\r', 3, (e) => typeText(e.view, '!'), 'a\rb!\r\nc\r'],
  ];

  test.each(edits)('%s', (_name, text, at, edit, expected) => {
    const editor = editorAt(text, at);
    expect(editor.text()).toBe(text);
    edit(editor);
    expect(editor.onChange).toHaveBeenLastCalledWith(expected);
    expect(editor.text()).toBe(expected);
  });

  test.each(edits)('undoing brings back the exact text: %s', (_name, text, at, edit) => {
    const editor = editorAt(text, at);
    edit(editor);
    while (undoDepth(editor.view.state) > 0) expect(pressKey(editor.view, UNDO)).toBe(true);
    expect(editor.onChange).toHaveBeenLastCalledWith(text);
    expect(editor.text()).toBe(text);
  });

  test('a text from the shell with the same lines brings its own breaks', () => {
    const editor = editorAt('a\nb\r\nc', 1);
    editor.controller.resetContent('a\r\nb\r\nc');
    typeText(editor.view, '!');
    expect(editor.onChange).toHaveBeenLastCalledWith('a!\r\nb\r\nc');
    editor.rerender({ value: 'a!\rb\nc' });
    typeText(editor.view, '?');
    expect(editor.onChange).toHaveBeenLastCalledWith('a!?\rb\nc');
  });

  test('a new whole text replaces the kept breaks', () => {
    const editor = editorAt('a\nb\r\nc\n', 0);
    editor.controller.resetContent('x\r\ny\nz\r\n');
    expect(editor.text()).toBe('x\r\ny\nz\r\n');
    typeText(editor.view, '!');
    expect(editor.onChange).toHaveBeenLastCalledWith('!x\r\ny\nz\r\n');
  });
});
