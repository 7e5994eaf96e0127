/**
 * The page's document shell: one store, its flows, the editors of the mounted tabs, and the
 * wiring to the host (the start file, files from a second launch, the window's close
 * requests).
 */
import type { EditorActionId } from '../../editor/actionIds';
import type { EditorHandle } from '../../editor/editorProps';
import { viewStateProviders } from '../../editor/viewStateProviders';
import { hasHost } from '../bridge';
import { endableSubscription, onOpenFile } from '../host/events';
import { getStartupFile } from '../host/startupFile';
import { onCloseRequested } from '../platformServices';
import { settings } from '../settings/settingsTable';
import { waitForSettingsSaves } from '../settings/store';
import { createDocumentActions } from './documentActions';
import { defaultDocumentDeps } from './documentDeps';
import { isPlaceholder } from './documentRecord';
import { createDocumentSearch } from './documentSearchShell';
import { createDocumentStore } from './documentStore';
import { createOpenAt } from './openAtLine';
import { runEditorAction, toggleEditorMode } from './editorCommands';
import { toastNotices } from './notices';
import { askSaveChanges } from './saveChangesQuestion';
import { moveRenamedTab } from '../outsideChanges/renamedTabMove';
import { refreshTrees } from '../workspace/workspaceState';
import { createDocumentSession } from '../session/documentSession';

/** The editors of mounted tabs, by document id. */
export const documentEditors = new Map<string, EditorHandle>();

export const documentStore = createDocumentStore(
  () => settings.defaultEditorMode.get(),
  (id) => viewStateProviders.capture(id),
);

let settleStartup!: () => void;
/** Settles once the start file (and files queued by second launches) have been opened or failed. */
export const startupSettled = new Promise<void>((resolve) => (settleStartup = resolve));

/** Listeners told of every document `loadFile` opens (the workspace adds its folder). */
const documentLoadListeners = new Set<(path: string) => void>();
// Documents opened before anyone listened: the start file opens before the shell is on screen.
const loadedBeforeListeners: string[] = [];

/** Tells `listener` of every document opened from now on, and of those opened before any listener; answers its removal. */
export function addDocumentLoadListener(listener: (path: string) => void): () => void {
  documentLoadListeners.add(listener);
  loadedBeforeListeners.splice(0).forEach((path) => listener(path));
  return () => documentLoadListeners.delete(listener);
}

const deps = {
  documentLoaded: (path: string) => {
    if (documentLoadListeners.size === 0) loadedBeforeListeners.push(path);
    documentLoadListeners.forEach((listener) => listener(path));
  },
  moveRenamedTab: (id: string, oldPath: string, newPath: string) =>
    moveRenamedTab({ store: documentStore, settings, refreshTrees }, id, oldPath, newPath),
  ...defaultDocumentDeps({
    askSaveChanges: (name) => askSaveChanges(name),
    notices: toastNotices,
    editorOf: (id) => documentEditors.get(id),
  }),
  async waitBeforeClosing() {
    await waitForSettingsSaves();
    session.dismissQuestions();
    await startupSettled;
  },
  flushSessionBackup: () => session.flushBeforeClose(),
};

export const documentActions = createDocumentActions(documentStore, deps);
/** The session backup and its restore at start-up. */
export const session = createDocumentSession(documentStore, documentActions, deps);

/** Opens a file at a 1-based line (search hits); answers whether the file opened. */
export const openFileAtLine = createOpenAt({
  store: documentStore,
  editors: documentEditors,
  loadFile: (path) => documentActions.loadFile(path),
}).atLine;
/** The find dialog of the active document. */
export const documentSearch = createDocumentSearch();

/** Opens the find dialog on the active document (with its replace row when `replace`). */
export function openDocumentSearch(replace: boolean): void {
  const doc = documentStore.getActive();
  if (isPlaceholder(doc)) return;
  documentSearch.open(replace, () => documentEditors.get(doc.id)?.getSelectedText() ?? '');
}

/** Mode switching and editor actions on the active document, for menus and shortcuts. */
export const editorCommands = {
  toggleEditorMode: () => toggleEditorMode({ store: documentStore, editors: documentEditors, notices: toastNotices }),
  runEditorAction: (id: EditorActionId | (string & {})) =>
    runEditorAction({ store: documentStore, editors: documentEditors, notices: toastNotices, openSearch: openDocumentSearch }, id),
};

// The tab the page started with: the start file may have replaced it before the shell follows the store.
const firstTab = { id: documentStore.getActive().id, path: documentStore.getActive().path };

/** Keeps the window title and the last file in step with the active tab and its path. */
function followActiveTab(): () => void {
  let last = firstTab;
  let scheduled = false;
  // Checked after the current task, so a flow that opens a tab and then marks it external
  // has finished before the last file is chosen.
  const check = () => {
    scheduled = false;
    const doc = documentStore.getActive();
    if (doc.id === last.id && doc.path === last.path) return;
    last = { id: doc.id, path: doc.path };
    deps.setTitle(doc.path);
    documentActions.rememberLastFile(doc);
  };
  const schedule = () => {
    if (scheduled) return;
    scheduled = true;
    queueMicrotask(check);
  };
  schedule();
  return documentStore.subscribe(schedule);
}

let startFiles: Promise<readonly string[]> | undefined;
let stopOpenFile = () => {};

/**
 * Opens the file the program was started with, then the files second launches named before
 * it was known; later ones open at once. The boot calls this before the first render, so the
 * first tab on screen is the start file's, never the placeholder's. Answers the opened paths;
 * every call after the first shares the first answer.
 */
export function openStartFiles(): Promise<readonly string[]> {
  if (startFiles) return startFiles;
  if (!hasHost()) return (startFiles = Promise.resolve([]));

  let ready = false;
  const queued: string[] = [];
  const openExternal = (path: string) => void documentActions.loadFile(path, { external: true });
  const subscription = onOpenFile((path) => {
    if (ready) openExternal(path);
    else queued.push(path);
  });
  stopOpenFile = endableSubscription(subscription);
  startFiles = subscription
    .then(() => getStartupFile())
    .catch(() => null)
    .then(async (startFile) => {
      ready = true;
      const paths = startFile ? [startFile, ...queued] : [...queued];
      queued.length = 0;
      await Promise.all(paths.map((path) => documentActions.loadFile(path, { external: true })));
      return paths;
    });
  return startFiles;
}

/**
 * Starts the host wiring once the shell is on screen (the start files open first, if the boot
 * has not opened them already), then the session's restore; answers the function that ends it.
 */
export function startDocumentShell(): () => void {
  const stopFollowing = followActiveTab();
  if (!hasHost()) {
    settleStartup();
    return stopFollowing;
  }

  void openStartFiles()
    .then((paths) => session.start(paths))
    .catch((failure) => toastNotices.error(failure))
    .finally(() => settleStartup());

  const closing = onCloseRequested(async (request) => {
    request.preventDefault();
    await documentActions.closeWindowFlow();
  });
  const stopClosing = endableSubscription(closing);

  return () => {
    session.dispose();
    stopFollowing();
    stopOpenFile();
    stopClosing();
  };
}
