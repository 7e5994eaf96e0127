/**
 * Shows quick open or the workspace search while the search dialogs' state says so, given
 * the workspace folders and recent files of the settings and the active document.
 */
import { useEffect, useState } from 'preact/hooks';

import '../../styles/search.css';
import { documentActions, documentStore, openFileAtLine } from '../documents/documentShell';
import { useDocumentState } from '../documents/useDocumentState';
import { cancelWorkspaceSearch, searchWorkspace } from '../host/commands';
import { settings } from '../settings/settingsTable';
import { useSetting } from '../settings/useSetting';
import { requestReveal } from '../workspace/revealRequests';
import { GlobalSearchDialog } from './GlobalSearchDialog';
import { QuickOpenDialog } from './QuickOpenDialog';
import { searchDialogs, type SearchDialogsState } from './searchDialogs';
import type { SearchHit } from './searchHits';
import { followWorkspaceChanges, workspaceCandidates } from './workspaceCandidates';

const hostSearch = {
  search: searchWorkspace,
  cancel: () => void cancelWorkspaceSearch().catch(() => undefined),
};

/** Opens a hit at its line; then leaves focus mode and shows the file in the sidebar's tree. */
async function openHit(hit: SearchHit): Promise<void> {
  if (!(await openFileAtLine(hit.path, hit.line))) return;
  if (documentStore.getState().focusMode) documentStore.toggleFocusMode();
  settings.sidebarVisible.set(true);
  settings.sidebarTab.set('files');
  requestReveal(hit.path);
}

export interface SearchDialogsHostProps {
  state?: SearchDialogsState;
  /** Opens a workspace folder (the sidebar's "Open Folder"). */
  onOpenFolder?: () => void;
}

export function SearchDialogsHost({ state = searchDialogs, onOpenFolder }: SearchDialogsHostProps) {
  const [shown, setShown] = useState(state.current());
  const folders = useSetting(settings.workspaceFolders);
  const recent = useSetting(settings.recent);
  const documents = useDocumentState(documentStore);
  useEffect(() => {
    setShown(state.current());
    return state.subscribe(setShown);
  }, [state]);
  useEffect(() => followWorkspaceChanges(), []);

  if (shown === 'quickOpen') {
    const active = documents.tabs.find((doc) => doc.id === documents.activeId);
    return (
      <QuickOpenDialog
        folders={folders}
        recent={recent}
        activePath={active?.path ?? null}
        candidates={workspaceCandidates}
        onOpen={(path) => void documentActions.loadFile(path)}
        onClose={state.hide}
      />
    );
  }
  if (shown === 'workspaceSearch') {
    return (
      <GlobalSearchDialog
        folders={folders}
        engine={hostSearch}
        onOpenHit={(hit) => void openHit(hit)}
        onOpenFolder={onOpenFolder}
        onClose={state.hide}
      />
    );
  }
  return null;
}
