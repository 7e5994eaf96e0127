/**
 * What the document flows need from their surroundings: host commands, dialogs, notices,
 * settings and the editors. `defaultDocumentDeps` wires the real ones; tests pass their own.
 */
import type { EditorHandle } from '../../editor/editorProps';
import { assetOperations, pendingImages, type AssetOperations, type PendingImageRegistry } from '../assets';
import { findRenamedFile, readTextFile, writeTextFile } from '../host/commands';
import type { TextEncoding, TextFileContent } from '../host/records';
import { destroyWindow, openMarkdownDialog, setWindowTitle } from '../platformServices';
import { settings } from '../settings/settingsTable';
import { waitForSettingsSaves } from '../settings/store';
import { currentLanguage } from '../settings/language';
import { windowTitle } from '../frame/windowTitle';
import type { SaveProposal } from './savePaths';
import { askSaveTarget } from './saveTarget';

/** The answer to "Save changes to …?". */
export type SaveChoice = 'save' | 'discard' | 'cancel';

export interface Notices {
  info(message: string): void;
  success(message: string): void;
  error(failure: unknown): void;
}

export interface DocumentDeps {
  readTextFile(path: string): Promise<TextFileContent>;
  writeTextFile(path: string, content: string, encoding: TextEncoding, expectedContent?: string): Promise<string | null>;
  findRenamedFile(path: string, identity: string): Promise<string | null>;
  openMarkdownDialog(): Promise<string | null>;
  /** The path to save Markdown to, asked with the proposal (null: cancelled). */
  saveMarkdownDialog(proposal: SaveProposal): Promise<string | null>;
  /** Asks whether to save a dirty document before it goes. */
  askSaveChanges(name: string): Promise<SaveChoice>;
  notices: Notices;
  /** Sets the window title for the active document's path (null: untitled). */
  setTitle(path: string | null): void;
  /** The editor of a tab, while it is mounted. */
  editorOf(id: string): EditorHandle | undefined;
  /** Waits for what must finish before the window may close (settings saves, start-up). */
  waitBeforeClosing(): Promise<void>;
  /** Writes the session backup with the final tabs, right before the window goes; fails when it cannot. */
  flushSessionBackup?(): Promise<void>;
  destroyWindow(): Promise<void>;
  /** The built-in sample document's text. */
  loadSample(): Promise<string>;
  /** Today's local date as YYYY-MM-DD (for the metadata block). */
  today(): string;
  /** The asset folder's operations and the pending images; without them documents carry no images. */
  assets?: { operations: AssetOperations; pendingImages: PendingImageRegistry };
  /**
   * Moves a tab to the new name of its renamed file, with the recent files, the last file and
   * the trees; answers whether it moved. Without it only the tab's path changes.
   */
  moveRenamedTab?(id: string, oldPath: string, newPath: string): boolean;
  /** Told of every document `loadFile` opened or activated, unless restoring (the workspace adds its folder). */
  documentLoaded?(path: string): void;
  settings: Pick<
    typeof settings,
    'externalOpenReadOnly' | 'newDocumentMetadata' | 'metadataTitle' | 'metadataAuthor' | 'lastFile' | 'recent' | 'recentFilesLimit'
  >;
}

function localDate(now = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

async function fetchSample(): Promise<string> {
  const response = await fetch('/sample.md');
  if (!response.ok) throw new Error(`Could not load sample document (${response.status})`);
  return response.text();
}

/** The real surroundings; the dialogs, notices and editors come from the mounted shell. */
export function defaultDocumentDeps(shell: Pick<DocumentDeps, 'askSaveChanges' | 'notices' | 'editorOf'>): DocumentDeps {
  return {
    readTextFile,
    writeTextFile,
    findRenamedFile,
    openMarkdownDialog,
    saveMarkdownDialog: (proposal) => askSaveTarget('Markdown', proposal),
    setTitle: (path) => void setWindowTitle(windowTitle(path, currentLanguage())).catch(() => undefined),
    waitBeforeClosing: waitForSettingsSaves,
    destroyWindow,
    today: () => localDate(),
    loadSample: fetchSample,
    settings,
    assets: { operations: assetOperations, pendingImages },
    ...shell,
  };
}
