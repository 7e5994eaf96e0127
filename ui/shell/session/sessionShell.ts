/**
 * The session's part of start-up and of leaving the program: restoring the stored snapshot
 * once the handed-over files are open, opening the last file when nothing else was, running
 * the backup scheduler, and flushing it before the window goes.
 */
import { t } from '../../locales';
import type { PendingImageCopy } from '../assets/pendingImages';
import type { RecoveredDraft, SavedDraft } from '../assets/recoveredDraft';
import type { Notices } from '../documents/documentDeps';
import { fileNameOf, pathsEqual } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import type { LoadOptions } from '../documents/documentActions';
import type { SaveProposal } from '../documents/savePaths';
import { fileFailureText } from '../host/errors';
import type { TextFileContent } from '../host/records';
import type { EditorViewState } from '../../editor/viewState';
import { startBackupScheduler, type BackupScheduler } from './backupScheduler';
import { createDraftQuestions } from './draftQuestion';
import { restoreSession } from './restore';
import { buildSnapshot, checkSnapshot, InvalidSnapshotError, type SessionDocument, type SessionSnapshot } from './snapshot';

export interface SessionShellDeps {
  store: DocumentStore;
  loadFile(path: string, options: LoadOptions): Promise<string | null>;
  currentEpoch(): number;
  readTextFile(path: string): Promise<TextFileContent>;
  isMissingFile(failure: unknown): boolean;
  saveMarkdownDialog(proposal: SaveProposal): Promise<string | null>;
  saveRecoveredDraft<T extends RecoveredDraft>(draft: T, path: string): Promise<T & SavedDraft>;
  images: {
    copiesOf(id: string): PendingImageCopy[];
    replaceOwner(id: string, copies: readonly PendingImageCopy[]): void;
  };
  viewState(id: string): EditorViewState | null;
  /** The stored snapshot (raw), and storing one (null clears it). */
  loadBackup(): Promise<unknown>;
  saveBackup(snapshot: SessionSnapshot | null): Promise<void>;
  settings: {
    restoreLastFile: { get(): boolean };
    lastFile: { get(): string | undefined };
  };
  notices: Notices;
  questions?: ReturnType<typeof createDraftQuestions>;
  /** Backup delay, for tests. */
  delayMs?: number;
}

export function createSessionShell(deps: SessionShellDeps) {
  const { store, notices } = deps;
  const questions = deps.questions ?? createDraftQuestions();
  let scheduler: BackupScheduler | null = null;
  let deferred: SessionDocument[] = [];
  let abandoned = false;

  const snapshotNow = () =>
    buildSnapshot(store.getState(), { viewState: deps.viewState, pendingImages: (id) => deps.images.copiesOf(id) }, deferred);

  async function saveDraftAs(doc: SessionDocument): Promise<SessionDocument | null> {
    const proposal: SaveProposal = { fileName: doc.path ? fileNameOf(doc.path) : t('tree.untitledFile') };
    let target: string | null = null;
    try {
      target = await deps.saveMarkdownDialog(proposal);
      if (!target) return null;
      if (store.getState().tabs.some((tab) => pathsEqual(tab.path, target))) {
        notices.error(t('tabs.pathOpen'));
        return null;
      }
      const saved = await deps.saveRecoveredDraft({ ...doc, images: doc.pendingImages }, target);
      const { images, ...record } = saved;
      return { ...record, pendingImages: images, path: saved.path };
    } catch (failure) {
      notices.error(target ? fileFailureText('save', target, failure) : failure);
      return null;
    }
  }

  /** Restores the stored snapshot; answers whether any tab came back. */
  async function restoreStored(startFile: string | null): Promise<boolean> {
    let snapshot: SessionSnapshot | null;
    try {
      snapshot = checkSnapshot(await deps.loadBackup());
    } catch (failure) {
      notices.error(failure instanceof InvalidSnapshotError ? t(failure.key) : failure);
      return false;
    }
    if (!snapshot || abandoned) return false;
    const before = new Set(store.getState().tabs.map((tab) => tab.id));
    const result = await restoreSession(
      {
        store,
        readTextFile: deps.readTextFile,
        isMissingFile: deps.isMissingFile,
        askDraft: (path) => questions.ask(path),
        saveDraftAs,
        restoreImages: (id, images) => deps.images.replaceOwner(id, images),
        imagesOf: (id) => deps.images.copiesOf(id).length,
        epoch: deps.currentEpoch,
        abandoned: () => abandoned,
      },
      snapshot,
      startFile,
    );
    deferred = result.deferredTabs;
    for (const path of result.recoveredPaths) notices.success(t('toast.sessionDraftSaved', { path }));
    for (const path of result.unavailablePaths) notices.info(t('toast.sessionFileUnavailable', { path }));
    return store.getState().tabs.some((tab) => !before.has(tab.id));
  }

  return {
    /**
     * The session steps of start-up, after the handed-over files were opened: restore, start
     * the backup, and open the last file when nothing else was opened.
     */
    async start(handedOver: readonly string[]): Promise<void> {
      const epochAtStart = deps.currentEpoch();
      const restoring = deps.settings.restoreLastFile.get();
      let restored = false;
      if (restoring) {
        try {
          restored = await restoreStored(handedOver.length > 0 ? handedOver[handedOver.length - 1] : null);
        } catch (failure) {
          notices.error(failure);
        }
      }
      if (abandoned) return;
      scheduler = startBackupScheduler({
        getState: store.getState,
        subscribe: (listener) => store.subscribe(listener),
        snapshot: () => (deps.settings.restoreLastFile.get() ? snapshotNow() : null),
        write: deps.saveBackup,
        logFailure: (failure) => console.error('Session backup failed', failure),
        delayMs: deps.delayMs,
      });
      const lastFile = deps.settings.lastFile.get();
      if (restoring && handedOver.length === 0 && !restored && deps.currentEpoch() === epochAtStart && !store.getActive().path && lastFile)
        await deps.loadFile(lastFile, { restore: true });
    },
    /** Answers Cancel to the restore's open questions (the window is closing). */
    dismissQuestions: () => questions.dismissAll(),
    /** The last step before the window goes: the backup, written with the final tabs. */
    async flushBeforeClose(): Promise<void> {
      if (!scheduler?.running()) {
        if (deps.settings.restoreLastFile.get()) throw new Error(t('error.sessionBackupUnavailable'));
        return;
      }
      await scheduler.flush();
    },
    /** The shell goes away: questions are cancelled, the restore stops, the backup stops. */
    dispose(): void {
      abandoned = true;
      questions.dismissAll();
      scheduler?.stop();
    },
    /** The documents kept back from this start (for tests and the snapshot). */
    deferred: () => deferred,
    /** The snapshot a backup would write now. */
    snapshotNow,
    /** Writes the backup now and waits (the close flow's flush, without its checks). */
    flush: (): Promise<void> => scheduler?.flush() ?? Promise.resolve(),
  };
}

export type SessionShell = ReturnType<typeof createSessionShell>;
