/**
 * Checking the open files against the disk. Every tab with a path is read in parallel; a
 * clean tab takes the new text, a tab with unsaved edits is marked in conflict, a tab whose
 * file was renamed follows it, and a tab whose file cannot be read is marked unavailable.
 * For one tab only the newest check may change it; checks overtaken by a newer one, by a
 * change of the tab's path or by the shell going away end without effect.
 */
import { t } from '../../locales';
import type { Notices } from '../documents/documentDeps';
import { pathsEqual, type DocumentRecord } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import { isMissingFileError } from '../host/errors';
import type { TextEncoding, TextFileContent } from '../host/records';

export interface OutsideChangeDeps {
  store: DocumentStore;
  readTextFile(path: string): Promise<TextFileContent>;
  /** The current path of the file with `identity` that was at `path`, or null. */
  findRenamedFile(path: string, identity: string): Promise<string | null>;
  /** Whether the program's own write of exactly `content` to `path` is in flight. */
  isWritePending(path: string, content: string): boolean;
  /** Moves a tab from `oldPath` to the renamed file at `newPath`; answers whether it moved. */
  moveTab(id: string, oldPath: string, newPath: string): boolean;
  /** Opens the reload question about the active tab. */
  openReloadDialog(): void;
  notices: Pick<Notices, 'info' | 'error'>;
}

export type OutsideChangeCheck = ReturnType<typeof createOutsideChangeCheck>;

function sameEncoding(a: TextEncoding, b: TextEncoding): boolean {
  return a.name === b.name && a.bom === b.bom;
}

export function createOutsideChangeCheck(deps: OutsideChangeDeps) {
  const { store } = deps;
  /** Per tab id: raised at the start of each check of that tab. */
  const sequences = new Map<string, number>();
  /** Raised when the shell goes away. */
  let epoch = 0;
  let checks = 0;

  const isActive = (id: string) => store.getState().activeId === id;

  async function checkTab(id: string, startPath: string): Promise<void> {
    const sequence = (sequences.get(id) ?? 0) + 1;
    sequences.set(id, sequence);
    const shellEpoch = epoch;
    let path = startPath;
    const current = () => epoch === shellEpoch && sequences.get(id) === sequence && pathsEqual(store.find(id)?.path, path);

    let file: TextFileContent | null = null;
    try {
      file = await deps.readTextFile(path);
    } catch (failure) {
      const identity = store.find(id)?.fileIdentity;
      if (isMissingFileError(failure) && identity) {
        const moved = await followRename(id, path, identity, current);
        if (moved) {
          path = moved.path;
          file = moved.file;
        }
      }
    }
    if (!current()) return;
    if (!file) {
      markUnavailable(id);
      return;
    }
    if (deps.isWritePending(path, file.content)) return;
    compare(store.find(id)!, path, file);
  }

  /** The renamed file and its text, once the tab has moved to it; null when it cannot follow. */
  async function followRename(
    id: string,
    path: string,
    identity: string,
    current: () => boolean,
  ): Promise<{ path: string; file: TextFileContent } | null> {
    try {
      const renamed = await deps.findRenamedFile(path, identity);
      if (!renamed || !current()) return null;
      const file = await deps.readTextFile(renamed);
      if (file.fileIdentity !== identity || !current()) return null;
      return deps.moveTab(id, path, renamed) ? { path: renamed, file } : null;
    } catch {
      return null;
    }
  }

  function compare(doc: DocumentRecord, path: string, file: TextFileContent): void {
    const { content: text, encoding, fileIdentity } = file;
    if (text === doc.content) {
      const unchanged =
        !doc.dirty && !doc.externalStatus && doc.diskContent === text && sameEncoding(doc.encoding, encoding) && doc.fileIdentity === fileIdentity;
      if (!unchanged) store.markSaved(doc.id, { path, savedText: text, encoding, fileIdentity });
    } else if (text === doc.diskContent) {
      if (doc.externalStatus) store.setExternalStatus(doc.id, undefined);
    } else if (doc.dirty) {
      if (doc.externalStatus === 'conflict') return;
      store.setExternalStatus(doc.id, 'conflict');
      if (isActive(doc.id)) deps.openReloadDialog();
    } else {
      store.loadFromDisk(doc.id, path, text, encoding, fileIdentity);
      if (isActive(doc.id)) deps.notices.info(t('toast.externalReload'));
    }
  }

  function markUnavailable(id: string): void {
    const before = store.find(id)?.externalStatus;
    if (before === 'unavailable') return;
    store.setExternalStatus(id, 'unavailable');
    if (isActive(id)) deps.notices.error(t('error.externalFileMissing'));
  }

  return {
    /** Checks every tab that has a path, all at once; settles when all checks have. */
    async checkAll(): Promise<void> {
      checks++;
      const tabs = store.getState().tabs.filter((doc): doc is DocumentRecord & { path: string } => doc.path !== null);
      await Promise.all(tabs.map((doc) => checkTab(doc.id, doc.path)));
    },
    /** Drops every check still running (the shell goes away). */
    stop(): void {
      epoch++;
    },
    /** How many checks have started (for tests and the benchmark). */
    checkCount: () => checks,
  };
}
