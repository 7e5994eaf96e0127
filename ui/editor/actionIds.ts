/**
 * The editor action ids: the one vocabulary that menus ("editor:" + id), shortcuts, the
 * context menu and the editor's `runAction` share. Grouped by the feature that carries
 * them out, so a missing handler can say which feature it is waiting for.
 */

/** Undo and redo of the editor's history. */
export const HISTORY_ACTIONS = ['undo', 'redo'] as const;

/** Clipboard and selection: cut, copy, paste, paste as plain text, select the whole document. */
export const CLIPBOARD_ACTIONS = ['cut', 'copy', 'paste', 'pastePlain', 'selectAll'] as const;

/** Open the find dialog without or with its replace row. */
export const FIND_ACTIONS = ['find', 'findReplace'] as const;

/** Formatting commands: inline marks, blocks, inserted constructs and Copy as HTML. */
export const FORMATTING_ACTIONS = [
  'bold',
  'italic',
  'strikethrough',
  'inlineCode',
  'highlight',
  'underline',
  'superscript',
  'subscript',
  'link',
  'image',
  'paragraph',
  'heading1',
  'heading2',
  'heading3',
  'heading4',
  'heading5',
  'heading6',
  'bulletList',
  'orderedList',
  'taskList',
  'blockquote',
  'hr',
  'codeBlock',
  'mathBlock',
  'mermaid',
  'toc',
  'copyHtml',
] as const;

/** Table insertion and editing. */
export const TABLE_ACTIONS = [
  'table',
  'tableRowBelow',
  'tableRowAbove',
  'tableRowDelete',
  'tableColLeft',
  'tableColRight',
  'tableColDelete',
  'tableAlignLeft',
  'tableAlignCenter',
  'tableAlignRight',
  'tableDelete',
] as const;

/** Every id `runAction` accepts, in menu order of their groups. */
export const EDITOR_ACTION_IDS = [
  ...HISTORY_ACTIONS,
  ...CLIPBOARD_ACTIONS,
  ...FIND_ACTIONS,
  ...FORMATTING_ACTIONS,
  ...TABLE_ACTIONS,
] as const;

/** One editor action id. */
export type EditorActionId = (typeof EDITOR_ACTION_IDS)[number];

/** The feature a group of actions belongs to. */
export type EditorActionGroup = 'history' | 'clipboard' | 'find' | 'formatting' | 'table';

const groupOf = new Map<string, EditorActionGroup>([
  ...HISTORY_ACTIONS.map((id) => [id, 'history'] as const),
  ...CLIPBOARD_ACTIONS.map((id) => [id, 'clipboard'] as const),
  ...FIND_ACTIONS.map((id) => [id, 'find'] as const),
  ...FORMATTING_ACTIONS.map((id) => [id, 'formatting'] as const),
  ...TABLE_ACTIONS.map((id) => [id, 'table'] as const),
]);

/** Whether `id` is an editor action id. */
export function isEditorActionId(id: string): id is EditorActionId {
  return groupOf.has(id);
}

/** The group of an action id. */
export function editorActionGroup(id: EditorActionId): EditorActionGroup {
  return groupOf.get(id)!;
}

/** The actions that reach a read-only editor; the shell refuses the others (and handles find itself). */
export const READ_ONLY_ACTIONS: readonly EditorActionId[] = ['copy', 'selectAll', 'copyHtml'];
