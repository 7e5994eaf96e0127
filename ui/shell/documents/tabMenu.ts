/** The entries of a tab's context menu. */
import type { ContextMenuEntry } from '../../editor/contextMenuTypes';
import { t } from '../../locales';
import type { DocumentRecord } from './documentRecord';

export interface TabMenuActions {
  copyPath(path: string): void;
  close(ids: string[]): void;
}

export function tabMenuEntries(tabs: readonly DocumentRecord[], index: number, actions: TabMenuActions): ContextMenuEntry[] {
  const tab = tabs[index];
  const ids = (list: readonly DocumentRecord[]) => list.map((doc) => doc.id);
  return [
    { label: t('tree.copyAbsolutePath'), disabled: !tab.path, run: () => tab.path && actions.copyPath(tab.path) },
    { separator: true },
    { label: t('tabs.closeCurrent'), run: () => actions.close([tab.id]) },
    {
      label: t('tabs.closeOthers'),
      disabled: tabs.length <= 1,
      run: () => actions.close(ids(tabs.filter((doc) => doc.id !== tab.id))),
    },
    { label: t('tabs.closeLeft'), disabled: index === 0, run: () => actions.close(ids(tabs.slice(0, index))) },
    { label: t('tabs.closeRight'), disabled: index === tabs.length - 1, run: () => actions.close(ids(tabs.slice(index + 1))) },
    { separator: true },
    { label: t('tabs.closeAll'), run: () => actions.close(ids(tabs)) },
  ];
}
