/** The Files panel: an invitation to open a folder, or the filter box and one tree per workspace folder. */
import { t } from '../../locales';
import { RootTreeView } from './RootTreeView';
import { useObservable } from './useObservable';
import { candidateCache, openFolder, rootTrees, workspace } from './workspaceShell';
import { workspaceState } from './workspaceState';

export function FilesPanel() {
  const folders = useObservable(workspace.folders);
  const filter = useObservable(workspaceState.filter);
  if (folders.length === 0) {
    return (
      <div class="sidebar-empty sidebar-empty--files" data-drop-folder="">
        <p>{t('sidebar.emptyFolder')}</p>
        <button type="button" class="button button--primary" onClick={() => void openFolder()}>
          {t('sidebar.openFolderBtn')}
        </button>
      </div>
    );
  }
  return (
    <div class="files-panel">
      <input
        class="tree-filter"
        type="search"
        placeholder={t('tree.filter')}
        aria-label={t('tree.filter')}
        value={filter}
        // The notes below every root are gathered as soon as filtering may begin.
        onFocus={() => folders.forEach((root) => void candidateCache.get(root))}
        onInput={(event) => workspaceState.filter.set((event.target as HTMLInputElement).value)}
      />
      <div class="files-panel__trees">
        {folders.map((root) => {
          const tree = rootTrees.get(root);
          return tree ? <RootTreeView key={root} tree={tree} /> : null;
        })}
      </div>
    </div>
  );
}
