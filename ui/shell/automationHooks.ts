/**
 * Under WebDriver (navigator.webdriver), end-to-end tests reach the interface's own
 * modules through `window.__marluneTest`, so they exercise the same wrappers the shell
 * uses. Nothing is exposed in normal use.
 */
import * as commands from './host/commands';
import { documentEditors, documentStore, session } from './documents/documentShell';
import { errorText, isMissingFileError } from './host/errors';
import { pendingImages } from './assets/pendingImages';
import { shortcutStore } from './menus/shortcutStore';
import { handleExternalChange, outsideChangeCheck } from './outsideChanges/outsideChangesShell';
import { scopeCustomCss, setCustomCssPath } from './settings/customTheme';
import { setLanguage } from './settings/language';
import { settingsStore } from './settings/store';

/** The export module, loaded as the export commands load it. */
const loadExportModule = () => import('../render/export');

/** The workspace module (folders, trees, sidebar), as the shell loaded it. */
const loadWorkspace = () => import('./workspace/workspaceShell');

/** Called right after the shell's first render, before the page paints it. */
export function exposeForAutomation(): void {
  if (typeof navigator === 'undefined' || !navigator.webdriver) return;
  const firstRenderTabs = [...document.querySelectorAll('.doc-tab__name')].map((name) => name.textContent);
  Object.defineProperty(window, '__marluneTest', {
    value: Object.freeze({
      /** The tab names of the shell's first render: what the first screen showed. */
      firstRenderTabs,
      commands,
      customTheme: { scopeCustomCss, setCustomCssPath },
      /** The active document's CodeMirror view (its text and selection), or null. */
      activeEditorView: () => documentEditors.get(documentStore.getActive().id)?.getView() ?? null,
      /** The open tabs and the active one, and the pasted images kept in memory. */
      documentStore,
      pendingImages,
      /** The session backup (its flush) and the snapshot it would write now. */
      session,
      errorText,
      isMissingFileError,
      loadExportModule,
      setLanguage,
      settingsStore,
      shortcutStore,
      loadWorkspace,
      /** The open documents as the store holds them. */
      documentState: () => documentStore.getState(),
      /** Checks the open files now; and how many checks have started so far. */
      outsideChanges: { check: handleExternalChange, checkCount: () => outsideChangeCheck.checkCount() },
    }),
  });
}
