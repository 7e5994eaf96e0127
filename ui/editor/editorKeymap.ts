/**
 * The editor's key bindings, in their order of precedence. Each action key runs an editor
 * action by id; an action whose feature is not installed swallows its key (it must not fall
 * through to an unrelated default binding such as Mod-Shift-k deleting a line), while a
 * handler that declines passes the key on.
 */
import { acceptCompletion, closeCompletion, moveCompletionSelection } from '@codemirror/autocomplete';
import { defaultKeymap, historyKeymap, indentWithTab } from '@codemirror/commands';
import { markdownKeymap } from '@codemirror/lang-markdown';
import { searchKeymap } from '@codemirror/search';
import type { Extension } from '@codemirror/state';
import { keymap, type Command, type EditorView, type KeyBinding } from '@codemirror/view';

import type { EditorActionId } from './actionIds';
import { runEditorAction } from './editorActions';

/** Options of `editorKeymap`. */
export interface EditorKeymapOptions {
  /** Whether the platform is macOS (find-and-replace is Mod-Alt-f there, Mod-h elsewhere). */
  isMac: boolean;
  /** Toggles the display mode; Mod-/ always stops there. */
  toggleMode: (view: EditorView) => void;
  /**
   * Bindings that go after the completion keys and before the standard keymaps: the
   * preview-block Enter and arrow keys and the table Tab and Backspace keys.
   */
  featureBindings?: readonly KeyBinding[];
}

/** The key of an action binding and the action it runs. */
export type ActionKey = readonly [key: string, action: EditorActionId];

/** The keys bound to editor actions, in order. */
export function actionKeys(isMac: boolean): readonly ActionKey[] {
  return [
    ['Mod-z', 'undo'],
    ['Mod-y', 'redo'],
    ['Mod-Shift-z', 'redo'],
    ['Mod-Shift-v', 'pastePlain'],
    ['Mod-b', 'bold'],
    ['Mod-i', 'italic'],
    ['Mod-k', 'link'],
    ['Mod-f', 'find'],
    [isMac ? 'Mod-Alt-f' : 'Mod-h', 'findReplace'],
    ['Mod-1', 'heading1'],
    ['Mod-2', 'heading2'],
    ['Mod-3', 'heading3'],
    ['Mod-4', 'heading4'],
    ['Mod-5', 'heading5'],
    ['Mod-6', 'heading6'],
    ['Mod-0', 'paragraph'],
    ['Mod-Shift-8', 'bulletList'],
    ['Mod-Shift-7', 'orderedList'],
    ['Mod-Shift-x', 'taskList'],
    ['Mod-Shift-q', 'blockquote'],
    ['Mod-Shift-k', 'codeBlock'],
    ['Mod-Shift-m', 'mathBlock'],
    ['Mod-Shift-i', 'image'],
    ['Mod-Shift-`', 'inlineCode'],
    ['Mod-t', 'table'],
  ];
}

function actionCommand(action: EditorActionId): Command {
  return (view) => runEditorAction(view, action) !== 'declined';
}

/** The editor's bindings as one list, in order. */
export function editorKeyBindings(options: EditorKeymapOptions): readonly KeyBinding[] {
  const toggle: KeyBinding = {
    key: 'Mod-/',
    run: (view) => {
      options.toggleMode(view);
      return true;
    },
    preventDefault: true,
  };
  return [
    toggle,
    ...actionKeys(options.isMac).map(([key, action]): KeyBinding => ({ key, run: actionCommand(action) })),
    { key: 'Tab', run: acceptCompletion },
    { key: 'ArrowDown', run: moveCompletionSelection(true) },
    { key: 'ArrowUp', run: moveCompletionSelection(false) },
    { key: 'Escape', run: closeCompletion },
    ...(options.featureBindings ?? []),
    ...markdownKeymap,
    ...defaultKeymap,
    ...historyKeymap,
    ...searchKeymap,
    indentWithTab,
  ];
}

/** The editor's keymap. */
export function editorKeymap(options: EditorKeymapOptions): Extension {
  return keymap.of(editorKeyBindings(options));
}
