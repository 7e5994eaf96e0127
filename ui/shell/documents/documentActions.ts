/**
 * The document flows of the shell: open, new, save, Save As, close with the unsaved-changes
 * question, and reopen. All run on the page's one thread and overlap only at their waits;
 * the open epoch decides which open may still take the focus.
 */
import { t } from '../../locales';
import { folderOf, type PendingImageCopy } from '../assets';
import { applyReplacements, type CopiedAssets, type WrittenImage } from '../assets/assetOperations';
import { errorText, fileFailureText, HostError, hostErrorCode, isMissingFileError } from '../host/errors';
import { DEFAULT_TEXT_ENCODING } from '../host/records';
import type { DocumentDeps } from './documentDeps';
import { fileNameOf, pathsEqual, type DocumentRecord } from './documentRecord';
import type { DocumentStore, SavedDocument } from './documentStore';
import { pushRecentFile, removeRecentFile } from './recentFiles';
import { markdownProposal } from './savePaths';

export interface LoadOptions {
  /** Opened from outside the program (command line, second launch, a drop). */
  external?: boolean;
  /** Restored from a session: the workspace is left alone. */
  restore?: boolean;
  /** Followed from a link (the heading to go to, or null): a missing file is a missing linked document. */
  linkAnchor?: string | null;
}

/** A closed document kept for reopening. */
interface ReopenSlot {
  saved: SavedDocument;
  externalDocument: boolean;
  documentEditable: boolean;
  sampleDocument: boolean;
  /** Its pending images, given back when it reopens. */
  images: PendingImageCopy[];
}

export type DocumentActions = ReturnType<typeof createDocumentActions>;

export function createDocumentActions(store: DocumentStore, deps: DocumentDeps) {
  let epoch = 0;
  let reopenSlot: ReopenSlot | null = null;
  let closingTabs = false;
  let closingWindow = false;

  const raiseEpoch = () => ++epoch;
  const assets = deps.assets;

  /** Writes the tab's pending images beside `target` (none without an asset registry). */
  async function writeImages(target: string, text: string, id: string): Promise<WrittenImage[]> {
    return assets ? assets.operations.writePendingImages(target, text, id) : [];
  }

  function rememberLastFile(doc: DocumentRecord): void {
    if (doc.path && !doc.externalDocument && !doc.sampleDocument) deps.settings.lastFile.set(doc.path);
    else deps.settings.lastFile.set(undefined);
  }

  function isActive(id: string): boolean {
    return store.getState().activeId === id;
  }

  function docName(doc: DocumentRecord): string {
    return doc.path ? fileNameOf(doc.path) : t('title.untitled');
  }

  /** Opens `path` as a tab, or activates the tab that already has it. Answers the tab id or null. */
  async function loadFile(path: string, options: LoadOptions = {}): Promise<string | null> {
    const mine = raiseEpoch();
    const external = options.external ?? false;
    const open = store.tabWithPath(path);
    if (open) {
      store.activateTab(open.id);
      pushRecentFile(deps.settings, path);
      if (!options.restore) deps.documentLoaded?.(path);
      return open.id;
    }
    try {
      const file = await deps.readTextFile(path);
      if (file.fileIdentity) await followRename(path, file.fileIdentity);
      // A tab that moved to this path (a rename) or opened meanwhile keeps its own options.
      const existing = store.tabWithPath(path);
      const id = store.openTab(path, file.content, file.encoding, file.fileIdentity, epoch === mine);
      if (!existing) {
        const readOnly = external && deps.settings.externalOpenReadOnly.get();
        if (readOnly) store.setMode(id, 'preview');
        store.setDocumentOptions(id, { externalDocument: external, documentEditable: !readOnly });
      }
      pushRecentFile(deps.settings, path);
      if (isActive(id)) {
        deps.setTitle(path);
        if (!external) deps.settings.lastFile.set(path);
      }
      if (!options.restore) deps.documentLoaded?.(path);
      return id;
    } catch (failure) {
      if (epoch === mine) {
        removeRecentFile(deps.settings, path);
        if (!external && deps.settings.lastFile.get() === path) deps.settings.lastFile.set(undefined);
        // Opening a file that is not there is no moved document: say that it does not exist.
        if (options.linkAnchor !== undefined && isMissingFileError(failure)) {
          deps.notices.error(t('error.linkedDocumentMissing', { path }));
        } else {
          const reason = isMissingFileError(failure) ? t('error.pathNotFound') : failure;
          deps.notices.error(fileFailureText('open', path, reason));
        }
      }
      return null;
    }
  }

  /** Another tab with the same file identity may be the same file under an old name. */
  async function followRename(path: string, identity: string): Promise<void> {
    const other = store.getState().tabs.find((doc) => doc.fileIdentity === identity && doc.path && !pathsEqual(doc.path, path));
    if (!other?.path) return;
    try {
      const moved = await deps.findRenamedFile(other.path, identity);
      if (!moved || !pathsEqual(moved, path)) return;
      if (deps.moveRenamedTab) deps.moveRenamedTab(other.id, other.path, path);
      else store.setPath(other.id, path);
    } catch {
      // Not finding the rename only means a second tab for the file.
    }
  }

  async function openFile(): Promise<string | null> {
    let path: string | null;
    try {
      path = await deps.openMarkdownDialog();
    } catch (failure) {
      deps.notices.error(failure);
      return null;
    }
    return path ? loadFile(path) : null;
  }

  function metadataBlock(): string {
    const s = deps.settings;
    return `---\ntitle: ${s.metadataTitle.get()}\nauthor: ${s.metadataAuthor.get()}\ndate: ${deps.today()}\n---\n`;
  }

  function handleNewFile(): string {
    raiseEpoch();
    deps.settings.lastFile.set(undefined);
    const id = store.newTab(deps.settings.newDocumentMetadata.get() ? metadataBlock() : '');
    deps.setTitle(null);
    deps.notices.success(t('toast.newDocument'));
    return id;
  }

  /** The built-in sample: a clean, read-only tab in preview without a file. */
  async function openSample(): Promise<string | null> {
    const mine = raiseEpoch();
    try {
      const text = await deps.loadSample();
      const id = store.newTab(text);
      store.setDocumentOptions(id, { documentEditable: false, sampleDocument: true });
      store.markSaved(id, { savedText: text });
      store.setMode(id, 'preview');
      deps.setTitle(null);
      return id;
    } catch (failure) {
      if (epoch === mine) deps.notices.error(failure);
      return null;
    }
  }

  /** Markdown handed over without a file: a new untitled tab holding it, unsaved. */
  function openText(text: string): string {
    raiseEpoch();
    deps.settings.lastFile.set(undefined);
    const id = store.newTab('');
    store.updateContent(id, text);
    deps.setTitle(null);
    return id;
  }

  /**
   * Writes a tab to its file (an untitled one asks for a path). Answers the saved path, null
   * when the user cancelled the path dialog, or the failure; shows no notice of a failure.
   */
  async function writeTab(id: string): Promise<{ path: string } | { failure: unknown; target: string | null } | null> {
    const doc = store.find(id);
    if (!doc) return null;
    let target = doc.path;
    try {
      if (!target) {
        target = await deps.saveMarkdownDialog(markdownProposal(null, t('tree.untitledFile')));
        if (!target) return null;
      }
      const clash = store.getState().tabs.find((other) => other.id !== id && pathsEqual(other.path, target));
      if (clash) return { failure: t('tabs.pathOpen'), target: null };
      const hadPath = doc.path !== null;
      if (hadPath) {
        // Refuse before writing anything when another program changed the file.
        const onDisk = await deps.readTextFile(target);
        if (onDisk.content !== doc.diskContent) {
          throw new HostError('file_changed');
        }
      }
      const written = doc.content;
      const images = await writeImages(target, written, id);
      let identity: string | null;
      try {
        identity = await deps.writeTextFile(target, written, doc.encoding, hadPath ? doc.diskContent : undefined);
      } catch (failure) {
        await assets?.operations.removeWrittenImages(images);
        throw failure;
      }
      assets?.operations.releaseWrittenImages(images);
      store.markSaved(id, { path: target, savedText: written, encoding: doc.encoding, fileIdentity: identity });
      deps.editorOf(id)?.refreshPreview();
      if (hadPath) await removeOrphans(target, doc.diskContent, written, id);
      afterSave(id, target);
      return { path: target };
    } catch (failure) {
      if (isMissingFileError(failure)) store.setExternalStatus(id, 'unavailable');
      else if (hostErrorCode(failure) === 'file_changed') store.setExternalStatus(id, 'conflict');
      return { failure, target };
    }
  }

  /**
   * After a save in place: images the old text referred to and the new one does not go (their
   * bytes stay pending for the tab, for an undo); a failure is only shown.
   */
  async function removeOrphans(path: string, oldText: string, newText: string, id: string): Promise<void> {
    try {
      await assets?.operations.cleanUpOrphans(path, oldText, newText, id);
    } catch (failure) {
      deps.notices.error(failure);
    }
  }

  /** Saves a tab (default: the active one). Answers the saved path, or null. */
  async function saveTab(id: string = store.getActive().id): Promise<string | null> {
    const result = await writeTab(id);
    if (result && 'failure' in result) {
      deps.notices.error(result.target ? fileFailureText('save', result.target, result.failure) : result.failure);
    }
    return result && 'path' in result ? result.path : null;
  }

  function afterSave(id: string, path: string): void {
    pushRecentFile(deps.settings, path);
    if (isActive(id)) {
      deps.setTitle(path);
      deps.settings.lastFile.set(path);
    }
    deps.notices.success(t('toast.saved'));
  }

  /**
   * Save As's writing: the referenced assets copied beside the new path (references
   * rewritten), the pending images written there, then the text. A failure undoes both.
   */
  async function writeCopy(id: string, path: string | null, target: string, content: string) {
    let copied: CopiedAssets | null = null;
    let images: WrittenImage[] = [];
    try {
      if (path && assets) copied = await assets.operations.copyReferencedAssets(path, folderOf(target), content);
      const written = copied?.text ?? content;
      images = await writeImages(target, written, id);
      const identity = await deps.writeTextFile(target, written, DEFAULT_TEXT_ENCODING);
      assets?.operations.releaseWrittenImages(images);
      return { written, identity, replacements: copied?.replacements ?? [] };
    } catch (failure) {
      await assets?.operations.removeWrittenImages(images);
      await copied?.undo();
      throw failure;
    }
  }

  /** Writes the active tab to a new path in UTF-8 without byte order mark. */
  async function saveAs(): Promise<string | null> {
    const doc = store.getActive();
    let target: string | null = null;
    try {
      target = await deps.saveMarkdownDialog(markdownProposal(doc.path, t('tree.untitledFile')));
      if (!target) return null;
      if (store.getState().tabs.some((other) => other.id !== doc.id && pathsEqual(other.path, target))) {
        deps.notices.error(t('tabs.pathOpen'));
        return null;
      }
      const content = store.find(doc.id)?.content ?? doc.content;
      const { written, identity, replacements } = await writeCopy(doc.id, doc.path, target, content);
      deps.editorOf(doc.id)?.refreshPreview();
      if (replacements.length > 0) store.updateContent(doc.id, applyReplacements(store.find(doc.id)?.content ?? written, replacements));
      store.markSaved(doc.id, { path: target, savedText: written, encoding: DEFAULT_TEXT_ENCODING, fileIdentity: identity });
      afterSave(doc.id, target);
      return target;
    } catch (failure) {
      deps.notices.error(target ? fileFailureText('save', target, failure) : failure);
      return null;
    }
  }

  /**
   * Asks about a dirty document and saves it when told to. Answers whether the caller may
   * go on ("discard" included); Cancel, a failed save or a document still dirty stop it.
   */
  async function settleUnsaved(id: string): Promise<'go' | 'discard' | 'stop'> {
    const doc = store.find(id);
    if (!doc?.dirty) return 'go';
    const choice = await deps.askSaveChanges(docName(doc));
    if (choice === 'cancel') return 'stop';
    if (choice === 'discard') return 'discard';
    const saved = await saveTab(id);
    return saved && !store.find(id)?.dirty ? 'go' : 'stop';
  }

  function keepForReopen(doc: DocumentRecord): void {
    if (!doc.path && doc.content.trim() === '') return;
    reopenSlot = {
      saved: {
        path: doc.path,
        content: doc.content,
        diskContent: doc.diskContent,
        dirty: doc.dirty,
        mode: doc.mode,
        encoding: doc.encoding,
        fileIdentity: doc.fileIdentity ?? null,
      },
      externalDocument: doc.externalDocument,
      documentEditable: doc.documentEditable,
      sampleDocument: doc.sampleDocument,
      images: assets?.pendingImages.copiesOf(doc.id) ?? [],
    };
  }

  /** Closes tabs in order, asking about unsaved changes; Cancel stops the rest. */
  async function handleCloseFile(ids?: string | readonly string[]): Promise<void> {
    if (closingTabs || closingWindow) return;
    closingTabs = true;
    try {
      const list = ids === undefined ? [store.getActive().id] : typeof ids === 'string' ? [ids] : [...ids];
      for (const id of list) {
        if (!store.find(id)) continue;
        if ((await settleUnsaved(id)) === 'stop') return;
        const doc = store.find(id);
        if (!doc) continue;
        keepForReopen(doc);
        raiseEpoch();
        assets?.pendingImages.dropOwner(id);
        store.closeTab(id);
      }
    } catch (failure) {
      deps.notices.error(failure);
    } finally {
      closingTabs = false;
    }
  }

  function handleReopenClosed(): string | null {
    const slot = reopenSlot;
    if (!slot) {
      deps.notices.info(t('toast.nothingToReopen'));
      return null;
    }
    raiseEpoch();
    const existed = slot.saved.path !== null && store.tabWithPath(slot.saved.path) !== undefined;
    const id = store.restoreTab(slot.saved);
    if (!existed) {
      store.setDocumentOptions(id, {
        externalDocument: slot.externalDocument,
        documentEditable: slot.documentEditable,
        sampleDocument: slot.sampleDocument,
      });
      assets?.pendingImages.replaceOwner(id, slot.images);
    }
    reopenSlot = null;
    const doc = store.getActive();
    deps.setTitle(doc.path);
    if (doc.path && !slot.externalDocument) deps.settings.lastFile.set(doc.path);
    deps.notices.success(t('toast.reopened'));
    return id;
  }

  /** Shows the message of a tab's outside status, if it has one. */
  function announceStatus(id: string): void {
    const doc = store.find(id);
    if (!doc?.externalStatus) return;
    const key = doc.externalStatus === 'conflict' ? 'error.externalConflict' : 'error.externalFileMissing';
    deps.notices.error(t(key, { path: doc.path ?? '' }));
  }

  // Whenever another tab becomes active (from the tab bar, by closing its neighbour, by a
  // key, by reopening), its outside status is told at once.
  let announcedId = store.getState().activeId;
  store.subscribe((state) => {
    if (state.activeId === announcedId) return;
    announcedId = state.activeId;
    announceStatus(state.activeId);
  });

  /** Activation from the tab bar: a new navigation; the tab's outside status is told again. */
  function activateFromTabBar(id: string): void {
    raiseEpoch();
    if (isActive(id)) announceStatus(id);
    else store.activateTab(id);
  }

  /** Stops the closing of the window at a tab: it becomes active and the reason is shown, naming it. */
  function keepWindowFor(doc: DocumentRecord, reason: string): false {
    store.activateTab(doc.id);
    deps.notices.error(t('tabs.closeStopped', { name: docName(doc), reason }));
    return false;
  }

  /**
   * The window's closing flow: pending settings saves and start-up first, then every dirty document with a
   * file is saved silently and every untitled one is asked about; only when nothing unsaved
   * is left is the window destroyed. Any failure keeps the window open and is shown with the
   * name of the document it concerns, which becomes the active tab.
   */
  async function closeWindowFlow(): Promise<boolean> {
    if (closingWindow || closingTabs) return false;
    closingWindow = true;
    try {
      await deps.waitBeforeClosing();
      const dropped = new Map<string, string>();
      for (const doc of store.getState().tabs) {
        if (!doc.dirty) continue;
        if (!doc.path) {
          store.activateTab(doc.id);
          const choice = await deps.askSaveChanges(docName(doc));
          if (choice === 'cancel') return false;
          if (choice === 'discard') {
            dropped.set(doc.id, doc.content);
            continue;
          }
        }
        const saved = await writeTab(doc.id);
        if (!saved) return false;
        if ('failure' in saved) return keepWindowFor(store.find(doc.id) ?? doc, errorText(saved.failure));
      }
      const unsaved = store.getState().tabs.find((doc) => doc.dirty && dropped.get(doc.id) !== doc.content);
      if (unsaved) return keepWindowFor(unsaved, t('tabs.changedWhileClosing'));
      for (const id of dropped.keys()) store.closeTab(id);
      await deps.flushSessionBackup?.();
      await deps.destroyWindow();
      return true;
    } catch (failure) {
      deps.notices.error(failure);
      return false;
    } finally {
      closingWindow = false;
    }
  }

  return {
    loadFile,
    openFile,
    saveTab,
    saveAs,
    handleNewFile,
    openText,
    openSample,
    handleCloseFile,
    handleReopenClosed,
    activateFromTabBar,
    closeWindowFlow,
    /** The current open epoch (for flows outside this module that navigate). */
    currentEpoch: () => epoch,
    raiseEpoch,
    rememberLastFile,
    hasReopenable: () => reopenSlot !== null,
  };
}
