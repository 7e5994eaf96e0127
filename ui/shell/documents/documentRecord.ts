/** The record of one open document (one tab), and the path rules every tab comparison uses. */
import type { EditorMode } from '../../editor/editorMode';
import type { EditorViewState } from '../../editor/viewState';
import { DEFAULT_TEXT_ENCODING, copyEncoding, type TextEncoding } from '../host/records';

export type ExternalStatus = 'conflict' | 'unavailable';

export interface DocumentRecord {
  id: string;
  /** The file; null for an untitled document. */
  path: string | null;
  /** The text in the editor. */
  content: string;
  /** The text as last read from or written to the file. */
  diskContent: string;
  dirty: boolean;
  mode: EditorMode;
  /** The encoding the file is written back in. */
  encoding: TextEncoding;
  /** Raised on every reload from disk; the tab's editor is rebuilt when it changes. */
  revision: number;
  externalDocument: boolean;
  documentEditable: boolean;
  sampleDocument: boolean;
  /** False only for the placeholder tab behind the welcome screen. */
  welcomeDismissed: boolean;
  fileIdentity?: string | null;
  viewState?: EditorViewState | null;
  externalStatus?: ExternalStatus;
}

let counter = 0;

/** A page-unique id: "doc-", a running number, "-", the time in milliseconds. */
export function newDocumentId(now: number = Date.now()): string {
  counter += 1;
  return `doc-${counter}-${now}`;
}

/** A fresh, untitled, empty record. */
export function createDocumentRecord(mode: EditorMode): DocumentRecord {
  return {
    id: newDocumentId(),
    path: null,
    content: '',
    diskContent: '',
    dirty: false,
    mode,
    encoding: copyEncoding(DEFAULT_TEXT_ENCODING),
    revision: 0,
    externalDocument: false,
    documentEditable: true,
    sampleDocument: false,
    welcomeDismissed: false,
  };
}

/** The tab behind the welcome screen: no path, no text, never dismissed. */
export function isPlaceholder(doc: DocumentRecord): boolean {
  return doc.path === null && !doc.welcomeDismissed && doc.content === '';
}

/** Whether a tab stays when another tab is added and activated. */
export function survivesActivation(doc: DocumentRecord): boolean {
  return doc.path !== null || doc.content !== '' || doc.welcomeDismissed;
}

function comparablePath(path: string): string {
  const slashed = path.replace(/\\/g, '/');
  // Windows drive and network paths do not care about case; everything else does.
  return /^[A-Za-z]:\//.test(slashed) || slashed.startsWith('//') ? slashed.toLowerCase() : slashed;
}

/** Path equality for tabs: C:\Notes\A.md equals c:/notes/a.md; /home/a.md differs from /home/A.md. */
export function pathsEqual(a: string | null | undefined, b: string | null | undefined): boolean {
  if (a == null || b == null) return false;
  return comparablePath(a) === comparablePath(b);
}

/** The last segment of a path (either slash). */
export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/);
  return parts[parts.length - 1] || path;
}
