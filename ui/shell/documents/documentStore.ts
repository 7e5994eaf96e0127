/**
 * The document store: every open document in tab order, the active tab and the two view
 * modes. Actions are synchronous and replace the state object, so components can compare
 * snapshots; subscribers hear every change.
 */
import type { EditorMode } from '../../editor/editorMode';
import type { EditorViewState } from '../../editor/viewState';
import { copyEncoding, type TextEncoding } from '../host/records';
import { carryViewState } from '../outsideChanges/viewStateCarry';
import {
  createDocumentRecord,
  pathsEqual,
  survivesActivation,
  type DocumentRecord,
  type ExternalStatus,
} from './documentRecord';

export interface DocumentState {
  /** Never empty. */
  readonly tabs: readonly DocumentRecord[];
  readonly activeId: string;
  readonly focusMode: boolean;
  readonly typewriterMode: boolean;
}

/** What a saved record (reopen slot, session) carries back into a tab. */
export interface SavedDocument {
  path: string | null;
  content: string;
  diskContent: string;
  dirty: boolean;
  mode: EditorMode;
  encoding: TextEncoding;
  fileIdentity?: string | null;
  viewState?: EditorViewState | null;
}

/** Fields `setDocumentOptions` may change. */
export type DocumentOptions = Partial<Pick<DocumentRecord, 'externalDocument' | 'documentEditable' | 'sampleDocument' | 'welcomeDismissed' | 'viewState'>>;

export interface SavedMark {
  path?: string;
  /** The text that was written; default: the current content. */
  savedText?: string;
  encoding?: TextEncoding;
  fileIdentity?: string | null;
}

export type DocumentStore = ReturnType<typeof createDocumentStore>;

/**
 * A store; `defaultMode` gives the mode of new records (the default editor mode setting),
 * `newestViewState` a tab's newest editor position (from its editor, when it has one).
 */
export function createDocumentStore(
  defaultMode: () => EditorMode = () => 'preview',
  newestViewState: (id: string) => EditorViewState | null = () => null,
) {
  const first = createDocumentRecord(defaultMode());
  let state: DocumentState = { tabs: [first], activeId: first.id, focusMode: false, typewriterMode: false };
  const listeners = new Set<(state: DocumentState) => void>();

  function commit(next: DocumentState): void {
    state = next;
    for (const listener of [...listeners]) listener(state);
  }

  function find(id: string): DocumentRecord | undefined {
    return state.tabs.find((doc) => doc.id === id);
  }

  function patch(id: string, change: (doc: DocumentRecord) => Partial<DocumentRecord>): void {
    if (!find(id)) return;
    commit({ ...state, tabs: state.tabs.map((doc) => (doc.id === id ? { ...doc, ...change(doc) } : doc)) });
  }

  /** Adds `doc` at the end; with activation the placeholder goes and `doc` becomes active. */
  function add(doc: DocumentRecord, activate: boolean): void {
    const kept = activate ? state.tabs.filter(survivesActivation) : state.tabs;
    commit({ ...state, tabs: [...kept, doc], activeId: activate ? doc.id : state.activeId });
  }

  function tabWithPath(path: string): DocumentRecord | undefined {
    return state.tabs.find((doc) => pathsEqual(doc.path, path));
  }

  return {
    getState: (): DocumentState => state,
    subscribe(listener: (state: DocumentState) => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    find,
    tabWithPath,

    /** The active record, or the first one when no id is active. */
    getActive(): DocumentRecord {
      return find(state.activeId) ?? state.tabs[0];
    },

    newTab(content = ''): string {
      const doc = { ...createDocumentRecord(defaultMode()), welcomeDismissed: true, content, dirty: content !== '' };
      add(doc, true);
      return doc.id;
    },

    openTab(path: string, content: string, encoding: TextEncoding, fileIdentity?: string | null, activate = true): string {
      const existing = tabWithPath(path);
      if (existing) {
        if (activate) commit({ ...state, activeId: existing.id });
        return existing.id;
      }
      const doc: DocumentRecord = {
        ...createDocumentRecord(defaultMode()),
        path,
        content,
        diskContent: content,
        encoding: copyEncoding(encoding),
        fileIdentity: fileIdentity ?? null,
        welcomeDismissed: true,
      };
      add(doc, activate);
      return doc.id;
    },

    restoreTab(saved: SavedDocument, activate = true): string {
      const existing = saved.path !== null ? tabWithPath(saved.path) : undefined;
      if (existing) {
        if (activate) commit({ ...state, activeId: existing.id });
        return existing.id;
      }
      const doc: DocumentRecord = {
        ...createDocumentRecord(saved.mode),
        path: saved.path,
        content: saved.content,
        diskContent: saved.diskContent,
        dirty: saved.dirty,
        encoding: copyEncoding(saved.encoding),
        fileIdentity: saved.fileIdentity ?? null,
        viewState: saved.viewState ?? null,
        welcomeDismissed: true,
      };
      add(doc, activate);
      return doc.id;
    },

    closeTab(id: string): void {
      const index = state.tabs.findIndex((doc) => doc.id === id);
      if (index < 0) return;
      const tabs = state.tabs.filter((doc) => doc.id !== id);
      if (tabs.length === 0) {
        const fresh = createDocumentRecord(defaultMode());
        commit({ ...state, tabs: [fresh], activeId: fresh.id });
        return;
      }
      const activeId = state.activeId === id ? tabs[Math.min(index, tabs.length - 1)].id : state.activeId;
      commit({ ...state, tabs, activeId });
    },

    /** Puts the tabs named by `ids` in that order (others go) and activates `activeId`. */
    arrangeTabs(ids: readonly string[], activeId: string): void {
      const tabs = ids.map(find).filter((doc): doc is DocumentRecord => doc !== undefined);
      if (tabs.length === 0) return;
      commit({ ...state, tabs, activeId: tabs.some((doc) => doc.id === activeId) ? activeId : tabs[0].id });
    },

    activateTab(id: string): void {
      if (find(id) && state.activeId !== id) commit({ ...state, activeId: id });
    },

    setExternalStatus(id: string, status: ExternalStatus | undefined): void {
      patch(id, () => ({ externalStatus: status }));
    },
    setDocumentOptions(id: string, options: DocumentOptions): void {
      patch(id, () => options);
    },
    setMode(id: string, mode: EditorMode): void {
      patch(id, () => ({ mode }));
    },
    setPath(id: string, path: string): void {
      patch(id, (doc) => ({
        path,
        externalStatus: doc.externalStatus === 'unavailable' ? undefined : doc.externalStatus,
      }));
    },

    updateContent(id: string, text: string): void {
      const doc = find(id);
      if (!doc || doc.content === text) return;
      patch(id, (d) => ({ content: text, dirty: d.diskContent !== text }));
    },

    /** The saved text becomes the disk text; edits made while the save ran stay dirty. */
    markSaved(id: string, mark: SavedMark = {}): void {
      patch(id, (doc) => {
        const saved = mark.savedText ?? doc.content;
        return {
          diskContent: saved,
          dirty: doc.content !== saved,
          path: mark.path ?? doc.path,
          encoding: mark.encoding ? copyEncoding(mark.encoding) : doc.encoding,
          fileIdentity: mark.fileIdentity !== undefined ? mark.fileIdentity : doc.fileIdentity,
          externalStatus: undefined,
        };
      });
    },

    /** Replaces the text by the file's; the editor is rebuilt with its position carried over. */
    loadFromDisk(id: string, path: string, text: string, encoding: TextEncoding, fileIdentity?: string | null): void {
      if (!find(id)) return;
      const position = newestViewState(id) ?? find(id)?.viewState ?? null;
      patch(id, (doc) => ({
        path,
        viewState: position ? carryViewState(position, doc.content, text) : doc.viewState,
        content: text,
        diskContent: text,
        dirty: false,
        encoding: copyEncoding(encoding),
        fileIdentity: fileIdentity ?? doc.fileIdentity,
        externalStatus: undefined,
        revision: doc.revision + 1,
      }));
    },

    toggleFocusMode(): void {
      commit({ ...state, focusMode: !state.focusMode });
    },
    toggleTypewriterMode(): void {
      commit({ ...state, typewriterMode: !state.typewriterMode });
    },
  };
}
