/**
 * The page's watch on its open files: the host watches every file that has a tab, and the
 * open files are checked against the disk after a burst of change events, when the window
 * gains the focus or the page becomes visible again, after each change of the watched list
 * and whenever another tab becomes active.
 */
import { hasHost } from '../bridge';
import { documentStore } from '../documents/documentShell';
import type { DocumentState } from '../documents/documentStore';
import { toastNotices } from '../documents/notices';
import { findRenamedFile, readTextFile, unwatchFile, watchFile } from '../host/commands';
import { endableSubscription, onFileChanged } from '../host/events';
import { isWritePending } from '../host/pendingWrites';
import { settings } from '../settings/settingsTable';
import { refreshTrees } from '../workspace/workspaceState';
import { debounce } from './debounce';
import { createOutsideChangeCheck } from './outsideChangeCheck';
import { reloadActiveTab } from './reloadAction';
import { reloadDialogOpen } from './reloadDialogState';
import { moveRenamedTab } from './renamedTabMove';
import { createWatchedFiles, watchedList } from './watchedFiles';

/** How long a burst of change events must be quiet before the check runs. */
export const CHANGE_QUIET_MS = 120;

const store = documentStore;

export const outsideChangeCheck = createOutsideChangeCheck({
  store,
  readTextFile,
  findRenamedFile,
  isWritePending,
  moveTab: (id, oldPath, newPath) => moveRenamedTab({ store, settings, refreshTrees }, id, oldPath, newPath),
  openReloadDialog: () => reloadDialogOpen.set(true),
  notices: toastNotices,
});

/** Checks every open file now. */
export function handleExternalChange(): Promise<void> {
  return outsideChangeCheck.checkAll();
}

/** The reload dialog's primary button. */
export function reloadFromDisk(): Promise<void> {
  return reloadActiveTab({ store, readTextFile, closeDialog: () => reloadDialogOpen.set(false), notices: toastNotices });
}

/** A new active tab: the dialog about the previous one goes, a conflict asks again, and all files are checked. */
function activeTabChanged(): void {
  reloadDialogOpen.set(false);
  if (store.getActive().externalStatus === 'conflict') reloadDialogOpen.set(true);
  void handleExternalChange();
}

/** Starts watching and checking; answers the function that ends both. */
export function startOutsideChanges(): () => void {
  if (!hasHost()) return () => undefined;
  const watched = createWatchedFiles({
    watchFile,
    unwatchFile,
    afterChange: () => void handleExternalChange(),
    showError: (failure) => toastNotices.error(failure),
  });
  const burst = debounce(() => void handleExternalChange(), CHANGE_QUIET_MS);
  const stopEvents = endableSubscription(onFileChanged(() => burst.trigger()));

  const onFocus = () => void handleExternalChange();
  const onVisible = () => {
    if (document.visibilityState === 'visible') void handleExternalChange();
  };
  window.addEventListener('focus', onFocus);
  document.addEventListener('visibilitychange', onVisible);

  // Tabs often come in bursts (a restored session adds one after another): the list is sent
  // once the burst is over, so the files are not all read again for every tab added.
  const listChanged = debounce(() => void watched.update(watchedList(store.getState().tabs.map((doc) => doc.path))), 0);
  let activeId = store.getState().activeId;
  const follow = (state: DocumentState) => {
    listChanged.trigger();
    if (state.activeId !== activeId) {
      activeId = state.activeId;
      activeTabChanged();
    } else if (reloadDialogOpen.get() && store.getActive().externalStatus !== 'conflict') {
      // The file is back to the text the tab was read with, or the tab was saved elsewhere: nothing to ask.
      reloadDialogOpen.set(false);
    }
  };
  const stopFollowing = store.subscribe(follow);
  follow(store.getState());

  return () => {
    outsideChangeCheck.stop();
    burst.cancel();
    listChanged.cancel();
    stopEvents();
    window.removeEventListener('focus', onFocus);
    document.removeEventListener('visibilitychange', onVisible);
    stopFollowing();
    reloadDialogOpen.set(false);
    void watched.stop();
  };
}
