/**
 * The context menus of the tree's rows and of the recent list. Each entry runs a command the
 * caller gives; which entries are enabled follows the row's kind and the tree clipboard.
 */
import type { ContextMenuEntry, ContextMenuItem } from '../../editor/contextMenuTypes';
import { t } from '../../locales';
import { altLabel, primaryLabel } from '../menus/shortcuts';

/** What the entries of a row's menu do. */
export interface TreeMenuCommands {
  open(): void;
  newFile(): void;
  newFolder(): void;
  cut(): void;
  copy(): void;
  paste(): void;
  copyRelativePath(): void;
  copyAbsolutePath(): void;
  reveal(): void;
  rename(): void;
  remove(): void;
  refresh(): void;
  removeWorkspace(): void;
}

export interface TreeMenuTarget {
  kind: 'root' | 'folder' | 'file';
  clipboardFull: boolean;
  mac: boolean;
}

const SEPARATOR: ContextMenuEntry = { separator: true };

export function treeMenuEntries(target: TreeMenuTarget, run: TreeMenuCommands): ContextMenuEntry[] {
  const { mac } = target;
  const item = (label: string, action: () => void, extra: Partial<ContextMenuItem> = {}): ContextMenuItem => ({ label, run: action, ...extra });
  const isFile = target.kind === 'file';
  const clipboard = [
    item(t('menu.cut'), run.cut, { shortcut: primaryLabel('X', mac), key: 'Mod+X', disabled: !isFile }),
    item(t('menu.copy'), run.copy, { shortcut: primaryLabel('C', mac), key: 'Mod+C', disabled: !isFile }),
    item(t('menu.paste'), run.paste, { shortcut: primaryLabel('V', mac), key: 'Mod+V', disabled: !target.clipboardFull }),
  ];
  const paths = [item(t('tree.copyRelativePath'), run.copyRelativePath), item(t('tree.copyAbsolutePath'), run.copyAbsolutePath)];
  const reveal = item(t('tree.revealInExplorer'), run.reveal, { shortcut: primaryLabel('Shift+E', mac) });
  const rename = item(t('tree.rename'), run.rename, { shortcut: 'F2', key: 'F2', disabled: target.kind === 'root' });
  const remove = item(t('tree.delete'), run.remove, { shortcut: 'Delete', key: 'Delete', danger: true, disabled: target.kind === 'root' });
  const shared = [SEPARATOR, ...clipboard, SEPARATOR, ...paths, SEPARATOR, reveal, SEPARATOR, rename, remove];
  if (isFile) return [item(t('tree.open'), run.open, { shortcut: 'Enter', key: 'Enter' }), ...shared];
  return [
    item(t('tree.newFile'), run.newFile, { shortcut: altLabel('N', mac), key: 'Alt+N' }),
    item(t('tree.newFolder'), run.newFolder, { shortcut: altLabel('Shift+N', mac), key: 'Alt+Shift+N' }),
    ...shared,
    SEPARATOR,
    item(t('tree.refresh'), run.refresh, { shortcut: 'F5', key: 'F5' }),
    ...(target.kind === 'root' ? [SEPARATOR, item(t('tree.removeWorkspace'), run.removeWorkspace)] : []),
  ];
}

/** What the entries of a recent file's menu do. */
export interface RecentMenuCommands {
  open(): void;
  copyAbsolutePath(): void;
  reveal(): void;
  remove(): void;
  removeFromRecent(): void;
}

export function recentMenuEntries(run: RecentMenuCommands): ContextMenuEntry[] {
  return [
    { label: t('tree.open'), run: run.open, shortcut: 'Enter', key: 'Enter' },
    SEPARATOR,
    { label: t('tree.copyAbsolutePath'), run: run.copyAbsolutePath },
    { label: t('tree.revealInExplorer'), run: run.reveal },
    SEPARATOR,
    { label: t('tree.delete'), run: run.remove, danger: true },
    SEPARATOR,
    { label: t('sidebar.removeRecent'), run: run.removeFromRecent },
  ];
}
