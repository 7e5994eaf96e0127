/**
 * Restoring a session snapshot into the document store: every kept document is checked
 * against its file (read once), unsaved text whose file is gone or changed is asked about,
 * and what cannot be opened now is kept back for the next backup. Nothing unsaved is lost:
 * every document with edits is either opened, saved elsewhere, kept back, or dropped by the
 * user's own answer.
 */
import { isPlaceholder, pathsEqual, survivesActivation } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import type { TextFileContent } from '../host/records';
import type { PendingImageCopy } from '../assets/pendingImages';
import type { SessionDocument, SessionSnapshot } from './snapshot';

/** The user's answer about unsaved text whose file cannot be used. */
export type DraftChoice = 'saveAs' | 'discard' | 'cancel';

export interface RestoreDeps {
  store: DocumentStore;
  readTextFile(path: string): Promise<TextFileContent>;
  isMissingFile(failure: unknown): boolean;
  /** Asks about the draft of `path` (untitled drafts never reach it); cancel while closing. */
  askDraft(path: string): Promise<DraftChoice>;
  /** Saves a draft under a path the user picks; null when cancelled or failed. */
  saveDraftAs(doc: SessionDocument): Promise<SessionDocument | null>;
  /** Gives a restored tab its pending images. */
  restoreImages(id: string, images: PendingImageCopy[]): void;
  /** How many pending images an open tab has (the clean-up of older snapshots keeps those). */
  imagesOf(id: string): number;
  /** The open epoch: raised by every navigation. */
  epoch(): number;
  /** Whether start-up was abandoned (the shell went away). */
  abandoned(): boolean;
}

export interface RestoreResult {
  recoveredPaths: string[];
  deferredTabs: SessionDocument[];
  unavailablePaths: string[];
}

type ReadResult = { ok: true; file: TextFileContent } | { ok: false; failure: unknown };

/** Thrown out of the steps when start-up was abandoned at a wait. */
class Abandoned extends Error {}

export async function restoreSession(
  deps: RestoreDeps,
  snapshot: SessionSnapshot,
  startFile: string | null,
): Promise<RestoreResult> {
  const { store } = deps;
  const result: RestoreResult = { recoveredPaths: [], deferredTabs: [], unavailablePaths: [] };
  const activeAtStart = store.getActive();
  const epochAtStart = deps.epoch();
  const placeholderUntouched = startFile === null && isPlaceholder(activeAtStart);

  const reads = new Map<string, Promise<ReadResult>>();
  const readOnce = (path: string): Promise<ReadResult> => {
    let read = reads.get(path);
    if (!read) {
      read = deps.readTextFile(path).then(
        (file): ReadResult => ({ ok: true, file }),
        (failure): ReadResult => ({ ok: false, failure }),
      );
      reads.set(path, read);
    }
    return read;
  };
  const wait = async <T>(pending: Promise<T>): Promise<T> => {
    const value = await pending;
    if (deps.abandoned()) throw new Abandoned();
    return value;
  };

  // Each entry keeps its position in the snapshot, which `activeIndex` refers to.
  let entries = snapshot.tabs.map((doc, index) => ({ doc: { ...doc }, index }));

  try {
    if (!snapshot.legacyUntitledCleaned && entries.some(({ doc }) => doc.path === null && doc.pendingImages.length === 0))
      entries = await cleanLegacyUntitled();
    entries = entries.filter(({ doc }) => doc.path !== null || (!doc.fileIdentity && !doc.externalDocument));
    // Every file is asked for at once: the documents are still settled in order, but none
    // waits for the round trip of the one before.
    for (const { doc } of entries) if (doc.path !== null) void readOnce(doc.path);

    const restored = new Map<number, string>();
    for (const entry of entries) {
      const doc = await settle(entry.doc);
      if (doc === null) continue;
      const existing = doc.path !== null ? store.tabWithPath(doc.path) : undefined;
      const id = store.restoreTab(doc, false);
      if (!existing) {
        store.setDocumentOptions(id, {
          externalDocument: doc.externalDocument,
          documentEditable: doc.documentEditable,
          welcomeDismissed: doc.welcomeDismissed,
        });
        if (doc.pendingImages.length > 0) deps.restoreImages(id, doc.pendingImages);
      }
      restored.set(entry.index, id);
    }
    arrange(restored);
  } catch (failure) {
    if (!(failure instanceof Abandoned)) throw failure;
  }
  return result;

  /** Where a document stands against its file; null when it is not opened now. */
  async function settle(original: SessionDocument): Promise<SessionDocument | null> {
    let doc = original;
    if (doc.path !== null) {
      let read = await wait(readOnce(doc.path));
      if (!read.ok && deps.isMissingFile(read.failure) && doc.fileIdentity && startFile && !pathsEqual(startFile, doc.path)) {
        // The file was moved and handed over under its new name.
        const moved = await wait(readOnce(startFile));
        if (moved.ok && moved.file.fileIdentity === doc.fileIdentity) {
          doc = { ...doc, path: startFile };
          read = moved;
        }
      }
      if (!read.ok) {
        if (deps.isMissingFile(read.failure)) return doc.dirty ? askAbout(doc) : null;
        result.unavailablePaths.push(doc.path!);
        if (!doc.dirty) {
          result.deferredTabs.push(doc);
          return null;
        }
        return askAbout(doc);
      }
      // A file that holds the draft itself (saved just before the last backup could note
      // it) leaves nothing to ask: the document is simply no longer unsaved.
      if (doc.dirty && read.file.content === doc.content) doc = { ...doc, dirty: false };
      if (doc.dirty && read.file.content !== doc.diskContent) return askAbout(doc);
      doc = { ...doc, fileIdentity: read.file.fileIdentity ?? doc.fileIdentity };
      if (!doc.dirty) doc = { ...doc, content: read.file.content, diskContent: read.file.content, encoding: read.file.encoding };
    }
    if (doc.dirty && doc.path !== null) {
      const open = store.tabWithPath(doc.path);
      if (open && open.content !== doc.content) return askAbout(doc);
    }
    return doc;
  }

  async function askAbout(doc: SessionDocument): Promise<SessionDocument | null> {
    const choice = await wait(deps.askDraft(doc.path ?? ''));
    if (choice === 'discard') return null;
    if (choice === 'saveAs') {
      const saved = await wait(deps.saveDraftAs(doc));
      if (saved?.path) {
        result.recoveredPaths.push(saved.path);
        return saved;
      }
    }
    result.deferredTabs.push(doc);
    return null;
  }

  /** Drops untitled drafts (and open untitled tabs) that only repeat a file's text. */
  async function cleanLegacyUntitled() {
    const paths = entries.flatMap(({ doc }) => (doc.path ? [doc.path] : []));
    if (startFile) paths.push(startFile);
    const texts = new Set<string>();
    for (const path of paths) {
      const read = await wait(readOnce(path));
      if (read.ok) texts.add(read.file.content);
    }
    const repeats = (doc: { path: string | null; content: string }, images: number) =>
      doc.path === null && images === 0 && texts.has(doc.content);
    for (const tab of store.getState().tabs) {
      if (!tab.sampleDocument && !isPlaceholder(tab) && repeats(tab, deps.imagesOf(tab.id))) store.closeTab(tab.id);
    }
    return entries.filter(({ doc }) => !repeats(doc, doc.pendingImages.length));
  }

  /** Restored tabs first, in snapshot order; then the other tabs worth keeping. */
  function arrange(restored: Map<number, string>): void {
    const restoredIds = [...restored.values()];
    if (restoredIds.length === 0) return;
    const state = store.getState();
    const navigated = deps.epoch() !== epochAtStart || state.activeId !== activeAtStart.id;
    // A placeholder never stands beside other tabs.
    const others = state.tabs.filter((tab) => !restoredIds.includes(tab.id) && survivesActivation(tab)).map((tab) => tab.id);
    const order = [...new Set([...restoredIds, ...others])];
    const fromSnapshot = restored.get(snapshot.activeIndex) ?? restoredIds[0];
    let active = placeholderUntouched && !navigated ? fromSnapshot : state.activeId;
    if (!order.includes(active)) active = fromSnapshot ?? order[0];
    store.arrangeTabs(order, active);
  }
}
