/**
 * The rows of the keyboard shortcuts dialog: seven groups of a label and a key text.
 * Rebindable actions show their current binding; the rest are fixed texts.
 */
import type { LocaleKey } from '../../locales/translate';
import {
  altLabel,
  deleteLabel,
  displayShortcut,
  primaryLabel,
  redoLabel,
  SHORTCUT_LABEL_KEYS,
  type ShortcutAction,
  type ShortcutMap,
} from './shortcuts';

export interface ShortcutRow {
  label: LocaleKey;
  keys: string;
}

export interface ShortcutGroup {
  title: LocaleKey;
  rows: ShortcutRow[];
}

/** The dialog's groups for a map and a platform. */
export function shortcutGroups(map: ShortcutMap, mac: boolean): ShortcutGroup[] {
  const bound = (action: ShortcutAction): ShortcutRow => ({ label: SHORTCUT_LABEL_KEYS[action], keys: displayShortcut(map[action], mac) });
  const fixed = (label: LocaleKey, keys: string): ShortcutRow => ({ label, keys });
  const key = (k: string) => primaryLabel(k, mac);
  return [
    {
      title: 'shortcuts.file',
      rows: [
        ...(['new', 'open', 'save', 'saveAs', 'closeFile', 'reopenClosed', 'quickOpen', 'settings'] as const).map(bound),
        fixed('menu.quit', key('Q')),
      ],
    },
    {
      title: 'shortcuts.edit',
      rows: [
        fixed('shortcuts.undo', key('Z')),
        fixed('shortcuts.redo', redoLabel(mac)),
        fixed('menu.cut', key('X')),
        fixed('menu.copy', key('C')),
        fixed('menu.paste', key('V')),
        fixed('shortcuts.pastePlain', key('Shift+V')),
        fixed('menu.selectAll', key('A')),
        bound('find'),
        bound('findReplace'),
        bound('globalSearch'),
      ],
    },
    {
      title: 'shortcuts.workspace',
      rows: [
        fixed('tree.newFile', altLabel('N', mac)),
        fixed('tree.newFolder', altLabel('Shift+N', mac)),
        fixed('tree.open', 'Enter'),
        fixed('tree.rename', 'F2'),
        fixed('tree.delete', deleteLabel(mac)),
        fixed('tree.refresh', 'F5'),
      ],
    },
    {
      title: 'shortcuts.paragraph',
      rows: [
        fixed('menu.paragraphText', key('0')),
        ...([1, 2, 3, 4, 5, 6] as const).map((level) => fixed(`menu.heading${level}`, key(String(level)))),
        fixed('menu.bulletList', key('Shift+8')),
        fixed('menu.orderedList', key('Shift+7')),
        fixed('menu.taskList', key('Shift+X')),
        fixed('menu.blockquote', key('Shift+Q')),
      ],
    },
    {
      title: 'shortcuts.format',
      rows: [
        fixed('shortcuts.bold', key('B')),
        fixed('shortcuts.italic', key('I')),
        fixed('menu.inlineCode', key('Shift+`')),
        fixed('shortcuts.link', key('K')),
        fixed('shortcuts.codeBlock', key('Shift+K')),
        fixed('shortcuts.exitCodeBlock', key('Enter')),
        fixed('shortcuts.exitCodeBlockAtEnd', 'Enter × 2'),
        fixed('shortcuts.codeBlockLineBreak', 'Shift+Enter'),
        fixed('menu.mathBlock', key('Shift+M')),
        fixed('shortcuts.table', key('T')),
        fixed('shortcuts.image', key('Shift+I')),
      ],
    },
    {
      title: 'shortcuts.view',
      rows: (['toggleSidebar', 'toggleMode', 'zoomIn', 'zoomOut', 'focusMode', 'typewriterMode', 'fullscreen'] as const).map(bound),
    },
    {
      title: 'shortcuts.components',
      rows: [
        fixed('shortcuts.componentSelectAll', key('A')),
        fixed('shortcuts.tableNextCell', 'Tab'),
        fixed('shortcuts.tablePrevCell', 'Shift+Tab'),
        fixed('shortcuts.tableLineBreak', 'Enter / Shift+Enter'),
        fixed('shortcuts.exitComponent', 'Esc'),
      ],
    },
  ];
}
