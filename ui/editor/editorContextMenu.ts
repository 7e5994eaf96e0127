/**
 * The entries of the editor's context menu. Pure: the caller supplies the texts, the
 * platform and what each entry does.
 */
import type { EditorActionId } from './actionIds';
import type { ContextMenuEntry } from './contextMenuTypes';

/** What the editor's context menu needs to know. */
export interface EditorContextMenuOptions {
  /** The document may not be edited (undo, redo, cut and paste are disabled). */
  readOnly: boolean;
  /** Show the AI entry. */
  aiEnabled: boolean;
  /** macOS hints ("⌘") instead of "Ctrl". */
  isMac: boolean;
  /** Translates a locale key. */
  t: (key: string) => string;
  /** Runs an editor action. */
  runAction: (id: EditorActionId) => void;
  /** Copy: the captured text when there is some, else the `copy` action. */
  copy: () => void;
  /** The AI entry. */
  requestAi: () => void;
}

/** The primary-modifier hint for a key: "Ctrl+Z", or "⌘+Z" on macOS. */
export function primaryModifierHint(key: string, isMac: boolean): string {
  return `${isMac ? '⌘' : 'Ctrl'}+${key}`;
}

/** The redo hint: both redo keys, or only Shift+Z on macOS. */
export function redoHint(isMac: boolean): string {
  const shiftZ = primaryModifierHint('Shift+Z', isMac);
  return isMac ? shiftZ : `${primaryModifierHint('Y', isMac)} / ${shiftZ}`;
}

/** The entries of the editor's context menu, in order. */
export function editorContextMenuEntries(options: EditorContextMenuOptions): ContextMenuEntry[] {
  const { readOnly, isMac, t, runAction } = options;
  const hint = (key: string) => primaryModifierHint(key, isMac);
  const entries: ContextMenuEntry[] = [
    { label: t('menu.undo'), shortcut: hint('Z'), key: 'Mod+z', disabled: readOnly, run: () => runAction('undo') },
    { label: t('menu.redo'), shortcut: redoHint(isMac), key: 'Mod+Shift+z', disabled: readOnly, run: () => runAction('redo') },
    { separator: true },
    { label: t('menu.cut'), shortcut: hint('X'), key: 'Mod+x', disabled: readOnly, run: () => runAction('cut') },
    { label: t('menu.copy'), shortcut: hint('C'), key: 'Mod+c', run: options.copy },
    { label: t('menu.paste'), shortcut: hint('V'), key: 'Mod+v', disabled: readOnly, run: () => runAction('paste') },
    { label: t('menu.copyHtml'), run: () => runAction('copyHtml') },
    { separator: true },
    { label: t('menu.find'), shortcut: hint('F'), run: () => runAction('find') },
    { label: t('menu.selectAll'), shortcut: hint('A'), run: () => runAction('selectAll') },
  ];
  if (options.aiEnabled) {
    entries.push({ separator: true }, { label: t('ai.contextAction'), run: options.requestAi });
  }
  return entries;
}
