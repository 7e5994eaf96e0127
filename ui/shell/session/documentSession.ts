/** The session shell wired to the program's store, flows, host commands and settings. */
import { viewStateProviders } from '../../editor/viewStateProviders';
import { draftSaving, pendingImages } from '../assets';
import type { DocumentActions } from '../documents/documentActions';
import type { DocumentDeps } from '../documents/documentDeps';
import type { DocumentStore } from '../documents/documentStore';
import { loadSessionBackup } from '../host/commands';
import { isMissingFileError } from '../host/errors';
import { settings } from '../settings/settingsTable';
import { writeSessionBackup } from './backupWriter';
import { createSessionShell } from './sessionShell';

export function createDocumentSession(store: DocumentStore, actions: DocumentActions, deps: DocumentDeps) {
  return createSessionShell({
    store,
    loadFile: actions.loadFile,
    currentEpoch: actions.currentEpoch,
    readTextFile: deps.readTextFile,
    isMissingFile: isMissingFileError,
    saveMarkdownDialog: deps.saveMarkdownDialog,
    saveRecoveredDraft: draftSaving.saveRecoveredDraft,
    images: pendingImages,
    viewState: (id) => viewStateProviders.capture(id),
    loadBackup: loadSessionBackup,
    saveBackup: writeSessionBackup,
    settings,
    notices: deps.notices,
  });
}
