/**
 * The session snapshot: every open tab worth keeping (with its unsaved text, view state and
 * the pasted images that exist only in memory), then the documents kept back from an
 * earlier start. `buildSnapshot` makes one from the store; `checkSnapshot` vets one read
 * back from disk.
 */
import type { EditorMode } from '../../editor/editorMode';
import { parseViewState, type EditorViewState } from '../../editor/viewState';
import type { PendingImageCopy } from '../assets/pendingImages';
import type { DocumentRecord } from '../documents/documentRecord';
import type { DocumentState } from '../documents/documentStore';
import type { TextEncoding } from '../host/records';

/** One document as the snapshot keeps it (images in memory as bytes). */
export interface SessionDocument {
  path: string | null;
  content: string;
  diskContent: string;
  dirty: boolean;
  mode: EditorMode;
  encoding: TextEncoding;
  externalDocument: boolean;
  documentEditable: boolean;
  sampleDocument: boolean;
  welcomeDismissed: boolean;
  fileIdentity?: string | null;
  viewState?: EditorViewState | null;
  pendingImages: PendingImageCopy[];
}

/** The snapshot in memory; `toStoredSnapshot` gives the stored form. */
export interface SessionSnapshot {
  version: 1;
  legacyUntitledCleaned: boolean;
  activeIndex: number;
  tabs: SessionDocument[];
}

/** A snapshot that cannot be restored; its message is a locale key. */
export class InvalidSnapshotError extends Error {
  constructor(readonly key: 'session.invalidBackup' | 'session.invalidDocument' | 'session.invalidImage') {
    super(key);
  }
}

/** What a snapshot is built from. */
export interface SnapshotSources {
  /** The editor's current view state of a document (null: no editor registered). */
  viewState(id: string): EditorViewState | null;
  /** Copies of a document's pending images. */
  pendingImages(id: string): PendingImageCopy[];
}

/** Whether a tab belongs in the snapshot: not the sample, not a placeholder. */
export function isSessionTab(doc: DocumentRecord): boolean {
  return !doc.sampleDocument && (doc.path !== null || doc.content !== '' || doc.welcomeDismissed);
}

function sessionDocumentOf(doc: DocumentRecord, sources: SnapshotSources): SessionDocument {
  const saved: SessionDocument = {
    path: doc.path,
    content: doc.content,
    diskContent: doc.diskContent,
    dirty: doc.dirty,
    mode: doc.mode,
    encoding: { name: doc.encoding.name, bom: doc.encoding.bom },
    externalDocument: doc.externalDocument,
    documentEditable: doc.documentEditable,
    sampleDocument: doc.sampleDocument,
    welcomeDismissed: doc.welcomeDismissed,
    pendingImages: sources.pendingImages(doc.id),
  };
  if (doc.fileIdentity != null) saved.fileIdentity = doc.fileIdentity;
  const viewState = sources.viewState(doc.id) ?? doc.viewState ?? null;
  if (viewState) saved.viewState = viewState;
  return saved;
}

/** The snapshot of `state`, followed by the `deferred` documents. */
export function buildSnapshot(
  state: DocumentState,
  sources: SnapshotSources,
  deferred: readonly SessionDocument[],
): SessionSnapshot {
  const kept = state.tabs.filter(isSessionTab);
  const activeIndex = Math.max(0, kept.findIndex((doc) => doc.id === state.activeId));
  return {
    version: 1,
    legacyUntitledCleaned: true,
    activeIndex,
    tabs: [...kept.map((doc) => sessionDocumentOf(doc, sources)), ...deferred],
  };
}

type Fields = Record<string, unknown>;

const isText = (v: unknown): v is string => typeof v === 'string';
const isFlag = (v: unknown): v is boolean => typeof v === 'boolean';
const isRecord = (v: unknown): v is Fields => typeof v === 'object' && v !== null && !Array.isArray(v);

function checkImage(value: unknown): PendingImageCopy {
  if (!isRecord(value) || !isText(value.relPath) || !isText(value.mime) || !Array.isArray(value.bytes))
    throw new InvalidSnapshotError('session.invalidImage');
  const list = value.bytes as unknown[];
  const bytes = new Uint8Array(list.length);
  for (let i = 0; i < list.length; i++) {
    const b = list[i];
    if (typeof b !== 'number' || !Number.isInteger(b) || b < 0 || b > 255) throw new InvalidSnapshotError('session.invalidImage');
    bytes[i] = b;
  }
  return { relPath: value.relPath, mime: value.mime, bytes };
}

function checkDocument(value: unknown): SessionDocument {
  const fail = () => new InvalidSnapshotError('session.invalidDocument');
  if (!isRecord(value)) throw fail();
  const { path, content, diskContent, dirty, mode, encoding } = value;
  const flags = ['externalDocument', 'documentEditable', 'sampleDocument', 'welcomeDismissed'] as const;
  if (
    !(path === null || isText(path)) ||
    !isText(content) ||
    !isText(diskContent) ||
    !isFlag(dirty) ||
    (mode !== 'source' && mode !== 'preview') ||
    !isRecord(encoding) ||
    !isText(encoding.name) ||
    !isFlag(encoding.bom) ||
    flags.some((flag) => !isFlag(value[flag])) ||
    !Array.isArray(value.pendingImages)
  )
    throw fail();
  const doc: SessionDocument = {
    path,
    content,
    diskContent,
    dirty,
    mode,
    encoding: { name: encoding.name, bom: encoding.bom },
    externalDocument: value.externalDocument as boolean,
    documentEditable: value.documentEditable as boolean,
    sampleDocument: value.sampleDocument as boolean,
    welcomeDismissed: value.welcomeDismissed as boolean,
    pendingImages: (value.pendingImages as unknown[]).map(checkImage),
  };
  // A damaged view state or identity is dropped; the document itself is still good.
  if (isText(value.fileIdentity)) doc.fileIdentity = value.fileIdentity;
  const viewState = 'viewState' in value ? parseViewState(value.viewState) : null;
  if (viewState && [viewState.anchor, viewState.head, viewState.scrollAnchor].every(Number.isSafeInteger)) doc.viewState = viewState;
  return doc;
}

/**
 * A stored snapshot checked field by field; null when nothing was stored. Throws
 * `InvalidSnapshotError` for a snapshot that cannot be restored.
 */
export function checkSnapshot(value: unknown): SessionSnapshot | null {
  if (value === null || value === undefined) return null;
  if (!isRecord(value) || value.version !== 1 || !Array.isArray(value.tabs) || !Number.isInteger(value.activeIndex))
    throw new InvalidSnapshotError('session.invalidBackup');
  return {
    version: 1,
    legacyUntitledCleaned: value.legacyUntitledCleaned === true,
    activeIndex: value.activeIndex as number,
    tabs: (value.tabs as unknown[]).map(checkDocument),
  };
}
