/** The Recent panel: recently opened files, newest first, each with its folder. */
import { t } from '../../locales';
import { removeRecentFile } from '../documents/recentFiles';
import { documentActions, documentStore } from '../documents/documentShell';
import { toastNotices } from '../documents/notices';
import { pathsEqual } from '../documents/documentRecord';
import { useDocumentState } from '../documents/useDocumentState';
import { contextMenus } from '../menus/ContextMenu';
import { revealInFileManager, writeClipboardText } from '../platformServices';
import { settings } from '../settings/settingsTable';
import { useSetting } from '../settings/useSetting';
import { RemoveIcon } from './treeIcons';
import { recentMenuEntries } from './treeMenus';
import { treeActions } from './workspaceShell';
import { baseName, folderOf } from './workspacePaths';

export function RecentPanel() {
  const recent = useSetting(settings.recent);
  useDocumentState(documentStore);
  const activePath = documentStore.getActive().path;
  if (recent.length === 0) return <p class="sidebar-empty">{t('sidebar.emptyRecent')}</p>;
  const report = (work: Promise<unknown>) => void work.catch((failure: unknown) => toastNotices.error(failure));
  return (
    <ul class="recent-list">
      {recent.map((path) => (
        <li
          key={path}
          class={`recent-item${pathsEqual(path, activePath) ? ' recent-item--active' : ''}`}
          data-path={path}
          title={path}
          onClick={() => void documentActions.loadFile(path)}
          onContextMenu={(event) => {
            event.preventDefault();
            contextMenus.show({
              x: event.clientX,
              y: event.clientY,
              entries: recentMenuEntries({
                open: () => void documentActions.loadFile(path),
                copyAbsolutePath: () => report(writeClipboardText(path)),
                reveal: () => report(revealInFileManager([path])),
                remove: () => void treeActions.remove(path, false),
                removeFromRecent: () => removeRecentFile(settings, path),
              }),
            });
          }}
        >
          <span class="recent-item__text">
            <span class="recent-item__name">{baseName(path)}</span>
            <span class="recent-item__folder">{folderOf(path)}</span>
          </span>
          <button
            type="button"
            class="recent-item__remove"
            aria-label={t('sidebar.removeRecent')}
            title={t('sidebar.removeRecent')}
            onClick={(event) => {
              event.stopPropagation();
              removeRecentFile(settings, path);
            }}
          >
            <RemoveIcon />
          </button>
        </li>
      ))}
    </ul>
  );
}
