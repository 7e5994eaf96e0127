// @vitest-environment happy-dom
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { EDITOR_ACTION_IDS, type EditorActionId } from './actionIds';
import { editorActionHandlers } from './editorActions';
import { editorExtensions } from './editorExtensions';
import { actionKeys } from './editorKeymap';
import { markedDoc } from './testing/cursorDoc';
import { mountEditor, pressKey, unmountAll } from './testing/editorHarness';

afterEach(unmountAll);

type KeyInit = KeyboardEventInit & { keyCode?: number };

const ctrl = (key: string, keyCode: number, extra: KeyInit = {}): KeyInit => ({ key, keyCode, ctrlKey: true, ...extra });
const ctrlShift = (key: string, keyCode: number): KeyInit => ctrl(key, keyCode, { shiftKey: true });

/** An editor whose every action is a spy that records its id. */
function spyEditor(isMac = false, handled = true) {
  const ran: EditorActionId[] = [];
  const handlers = Object.fromEntries(
    EDITOR_ACTION_IDS.map((id) => [
      id,
      () => {
        ran.push(id);
        return handled;
      },
    ]),
  );
  const toggleMode = vi.fn();
  const parent = document.createElement('div');
  document.body.appendChild(parent);
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: 'text',
      extensions: [
        editorActionHandlers.of(handlers),
        editorExtensions({
          settings: { mode: 'source', lineNumbers: false, wordWrap: true, tabSize: 2, spellCheck: false, readOnly: false, typewriter: false },
          isMac,
          toggleMode,
          callbacks: () => ({}),
        }),
      ],
    }),
  });
  return { view, ran, toggleMode, destroy: () => (view.destroy(), parent.remove()) };
}

// Shifted keys arrive with the shifted character; the keymap falls back to the key code.
const bindings: [string, EditorActionId, KeyInit][] = [
  ['Ctrl+Z', 'undo', ctrl('z', 90)],
  ['Ctrl+Y', 'redo', ctrl('y', 89)],
  ['Ctrl+Shift+Z', 'redo', ctrlShift('Z', 90)],
  ['Ctrl+Shift+V', 'pastePlain', ctrlShift('V', 86)],
  ['Ctrl+B', 'bold', ctrl('b', 66)],
  ['Ctrl+I', 'italic', ctrl('i', 73)],
  ['Ctrl+K', 'link', ctrl('k', 75)],
  ['Ctrl+F', 'find', ctrl('f', 70)],
  ['Ctrl+H', 'findReplace', ctrl('h', 72)],
  ['Ctrl+1', 'heading1', ctrl('1', 49)],
  ['Ctrl+2', 'heading2', ctrl('2', 50)],
  ['Ctrl+3', 'heading3', ctrl('3', 51)],
  ['Ctrl+4', 'heading4', ctrl('4', 52)],
  ['Ctrl+5', 'heading5', ctrl('5', 53)],
  ['Ctrl+6', 'heading6', ctrl('6', 54)],
  ['Ctrl+0', 'paragraph', ctrl('0', 48)],
  ['Ctrl+Shift+8', 'bulletList', ctrlShift('*', 56)],
  ['Ctrl+Shift+7', 'orderedList', ctrlShift('&', 55)],
  ['Ctrl+Shift+X', 'taskList', ctrlShift('X', 88)],
  ['Ctrl+Shift+Q', 'blockquote', ctrlShift('Q', 81)],
  ['Ctrl+Shift+K', 'codeBlock', ctrlShift('K', 75)],
  ['Ctrl+Shift+M', 'mathBlock', ctrlShift('M', 77)],
  ['Ctrl+Shift+I', 'image', ctrlShift('I', 73)],
  ['Ctrl+Shift+`', 'inlineCode', ctrlShift('~', 192)],
  ['Ctrl+T', 'table', ctrl('t', 84)],
];

describe('action keys', () => {
  test.each(bindings)('%s runs %s', (_name, action, init) => {
    const editor = spyEditor();
    expect(pressKey(editor.view, init)).toBe(true);
    expect(editor.ran).toEqual([action]);
    editor.destroy();
  });

  test('every bound action is an action id and the table has no duplicate keys', () => {
    const keys = actionKeys(false).map(([key]) => key);
    expect(new Set(keys).size).toBe(keys.length);
    for (const [, action] of actionKeys(true)) expect(EDITOR_ACTION_IDS).toContain(action);
  });

  test.each([
    [false, ctrl('h', 72), 'findReplace'],
    [true, ctrl('f', 70, { altKey: true }), 'findReplace'],
  ] as const)('find and replace key on macOS=%s', (isMac, init, action) => {
    expect(actionKeys(isMac).find(([, id]) => id === 'findReplace')![0]).toBe(isMac ? 'Mod-Alt-f' : 'Mod-h');
    const editor = spyEditor(isMac);
    // The keymap maps Mod by the browser it runs in (Ctrl here), so the macOS binding is checked with Ctrl.
    expect(pressKey(editor.view, init)).toBe(true);
    expect(editor.ran).toEqual([action]);
    editor.destroy();
  });

  test('Mod-/ toggles the mode and stops there', () => {
    const editor = spyEditor();
    expect(pressKey(editor.view, ctrl('/', 191))).toBe(true);
    expect(editor.toggleMode).toHaveBeenCalledTimes(1);
    editor.destroy();
  });
});

describe('keys through the editor', () => {
  test('a declining action passes its key on to the standard keymaps', () => {
    // Mod-f declined by its handler reaches the search keymap, which opens its panel.
    const editor = spyEditor(false, false);
    expect(pressKey(editor.view, ctrl('f', 70))).toBe(true);
    expect(editor.ran).toEqual(['find']);
    expect(editor.view.dom.querySelector('.cm-search')).not.toBeNull();
    editor.destroy();
  });

  test('an action that is not installed swallows its key', () => {
    // Without the shell's image dialog there is no image command.
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const { view } = mountEditor('one\ntw|o');
    expect(pressKey(view, ctrlShift('I', 73))).toBe(true);
    expect(view.state.doc.toString()).toBe('one\ntwo');
    expect(info).toHaveBeenCalledWith(expect.stringContaining('image'));
    info.mockRestore();
  });

  test('Mod-Shift-k inserts a code block instead of the default line deletion', () => {
    const { view } = mountEditor('one\ntw|o');
    expect(pressKey(view, ctrlShift('K', 75))).toBe(true);
    expect(markedDoc(view.state)).toBe('one\ntwo\n\n```\n|\n```');
  });

  test.each([
    ['Tab indents the line by two spaces', 'ab|c', { key: 'Tab', keyCode: 9 }, '  ab|c'],
    ['Shift-Tab dedents', '    ab|c', { key: 'Tab', keyCode: 9, shiftKey: true }, '  ab|c'],
    ['Enter continues a list item', '- one|', { key: 'Enter', keyCode: 13 }, '- one\n- |'],
    ['Enter continues a quote', '> one|', { key: 'Enter', keyCode: 13 }, '> one\n> |'],
    ['Enter elsewhere inserts a line break', 'one|', { key: 'Enter', keyCode: 13 }, 'one\n|'],
    ['Backspace between a bracket pair removes both', 'a(|)', { key: 'Backspace', keyCode: 8 }, 'a|'],
    ['Ctrl+A selects the whole document', 'a|b', ctrl('a', 65), '«ab»'],
  ] as [string, string, KeyInit, string][])('%s', (_name, before, init, after) => {
    const { view } = mountEditor(before);
    pressKey(view, init);
    expect(markedDoc(view.state)).toBe(after);
  });

  test('Ctrl+Z undoes typing and Ctrl+Y redoes it', () => {
    const { view } = mountEditor('ab|');
    view.dispatch({ changes: { from: 2, insert: 'c' }, selection: { anchor: 3 }, userEvent: 'input.type' });
    expect(pressKey(view, ctrl('z', 90))).toBe(true);
    expect(view.state.doc.toString()).toBe('ab');
    expect(pressKey(view, ctrl('y', 89))).toBe(true);
    expect(view.state.doc.toString()).toBe('abc');
  });

  test('Ctrl+F does not open the built-in search panel', () => {
    const requestSearch = vi.fn();
    const { view } = mountEditor('a|b', { services: { requestSearch } });
    expect(pressKey(view, ctrl('f', 70))).toBe(true);
    expect(requestSearch).toHaveBeenCalledWith(false);
    expect(view.dom.querySelector('.cm-search')).toBeNull();
  });
});
