/**
 * The editor's properties, the services it borrows from the shell, and the reference
 * interface it hands back.
 */
import type { EditorView } from '@codemirror/view';

import type { Language } from '../locales/translate';
import type { EditorActionId } from './actionIds';
import type { AiSelection } from './aiSelection';
import type { EditorActionOutcome } from './editorActions';
import type { EditorMode } from './editorMode';
import type { ImageChoice, LinkChoice } from './formatting/insertions';
import type { ShowContextMenu } from './contextMenuTypes';
import type { DocumentRange } from './searchPreview';
import type { TextReplacement } from './findReplace/documentSearch';
import type { EditorViewState } from './viewState';
import type { ViewStateProviderRegistry } from './viewStateProviders';

/** Applies and removes the user's custom style sheet in an editor host. */
export interface CustomStyleSheet {
  /** (Re)applies the style sheet inside `host`. */
  apply(host: HTMLElement): void;
  /** Removes what `apply` inserted. */
  remove(host: HTMLElement): void;
}

/**
 * Services the editor uses; each is optional and has a stand-in, so an editor can be
 * mounted on its own.
 */
export interface EditorServices {
  /** Shows a context menu. Default: the editor's own small `ContextMenu`. */
  showContextMenu?: ShowContextMenu;
  /** Where the view-state provider is registered. Default: the shared `viewStateProviders`. */
  viewStates?: ViewStateProviderRegistry;
  /** The custom style sheet. Default: none. */
  customStyleSheet?: CustomStyleSheet;
  /** Writes text to the clipboard. Default: the web view's clipboard. */
  writeClipboardText?: (text: string) => Promise<void> | void;
  /**
   * Opens the find dialog (with the replace row when `replace`); carries the `find` and
   * `findReplace` actions, which are not available when this is missing at mount.
   */
  requestSearch?: (replace: boolean) => void;
  /** Whether the platform is macOS; read at mount. Default: guessed from the browser's platform string. */
  isMac?: boolean;
  /** The web view's URL of a local file (images of the preview). Default: none, local images do not load. */
  localFileUrl?: (path: string) => Promise<string>;
  /**
   * Opens a link target that is not a heading of this document (web, mail, another document),
   * given the document's file path. Default: such links do not open.
   */
  openLink?: (target: string, filePath: string | null) => void;
  /** Reads the clipboard's text (the menu's Paste). Default: the web view's clipboard. */
  readClipboardText?: () => Promise<string>;
  /**
   * Where pasted and dropped images wait for their document's save, and where the preview
   * finds them. Default: none, images are not pasted.
   */
  pendingImages?: PendingImageStore;
  /** The desktop clipboard's image as PNG bytes, or null. Default: none, screenshots do not paste. */
  readClipboardImage?: () => Promise<Uint8Array | null>;
  /**
   * The desktop clipboard's HTML exactly as its owner offers it, with its plain text. Default:
   * none, a large rich-text paste reads its HTML from the paste event.
   */
  readClipboardHtml?: () => Promise<{ html: string | null; text: string | null }>;
  /** Shows an informational notice. Default: none. */
  showMessage?: (text: string) => void;
  /** Asks for a link's text and URL (the `link` command, not offered when missing at mount). */
  pickLink?: (defaultText: string) => Promise<LinkChoice | null>;
  /** Asks for an image's alternative text and path (the `image` command, not offered when missing at mount). */
  pickImage?: (defaultAlt: string, defaultPath?: string) => Promise<ImageChoice | null>;
  /** Puts HTML with a plain-text form on the clipboard (`copyHtml`, not offered when missing at mount). */
  writeClipboardHtml?: (html: string, text: string) => Promise<void>;
  /** Asks for the size of a new table (the `table` command inserts 2 × 2 without it). */
  pickTableSize?: () => Promise<{ rows: number; columns: number } | null>;
  /** Whether to delete a whole table (the shell asks when its setting says so). Default: yes. */
  confirmTableDelete?: () => Promise<boolean>;
  /** Shows a notice; errors come as the failure itself. Default: the console. */
  notify?: (kind: 'info' | 'error', message: unknown) => void;
  /** Translates a locale key. Default: the locale tables in the `locale` language. */
  translate?: (key: string, params?: Record<string, string | number>) => string;
}

/** The pending images an editor registers and shows. */
export interface PendingImageStore {
  /** Keeps an image for document `owner` under its relative path; answers its display URL. */
  register(relPath: string, bytes: Uint8Array, mime: string, owner: string): string;
  /** The display URL of a relative path (or a target naming it), or null. */
  displayUrl(relPath: string): string | null;
}

/**
 * Properties of the `Editor` component. The shell sets them on every render; all but the
 * callbacks may change over the editor's life (`initialViewState` is read once, at mount).
 */
export interface EditorProps {
  /** The document record's id; keys the view-state provider. */
  documentId: string;
  /** Where to put the cursor and scroll position when the editor first becomes active. */
  initialViewState?: EditorViewState | null;
  /** The tab is the visible one. Default true. */
  active?: boolean;
  /** Interface language; a change rebuilds the preview. Default "zh". */
  locale?: Language;
  /** The document text. */
  value: string;
  /** Display mode requested by the shell. Default "preview". */
  mode?: EditorMode;
  /** The document's file path; relative image and link targets resolve against its folder. */
  filePath?: string | null;
  /** Typewriter mode. Default false. */
  typewriter?: boolean;
  /** The line-number setting (numbers show in source mode only). Default false. */
  lineNumbers?: boolean;
  /** Soft wrapping of long lines. Default true. */
  wordWrap?: boolean;
  /** Display width of a tab character. Default 2. */
  tabSize?: number;
  /** The web view's spell checking in the content. Default false. */
  spellCheck?: boolean;
  /** The document may not be edited. Default false. */
  readOnly?: boolean;
  /** Show the AI entry in the context menu. Default false. */
  aiEnabled?: boolean;
  /** The user chose the AI entry. */
  onAiRequest?: (selection: AiSelection) => void;
  /** The document text changed (also by the editor's own changes); receives the full text. */
  onChange?: (text: string) => void;
  /** The editor changed its own mode (Mod-/, or forced to preview on becoming read-only). */
  onModeChange?: (mode: EditorMode) => void;
  /** The main cursor moved; 1-based line. */
  onCursorLine?: (line: number) => void;
  /** A Markdown or text file was dropped on the editor. */
  onOpenMarkdown?: (text: string, path: string | null) => void;
  /** The visible line range changed; 1-based. */
  onViewportRange?: (firstLine: number, lastLine: number) => void;
  /** Services borrowed from the shell. */
  services?: EditorServices;
}

/** The reference interface an editor hands to the shell. Calls before the view exists do nothing. */
export interface EditorHandle {
  /** Runs an editor action by id; unknown ids do nothing. */
  runAction(id: EditorActionId | (string & {})): EditorActionOutcome;
  /** Inserts an empty table of that size. */
  insertTable(rows: number, columns: number): boolean;
  /** Moves the cursor to the start of the 1-based line, centres it, flashes it, focuses the editor. */
  scrollToLine(line: number): void;
  /** Shows and selects one find match, or with null clears the preview. */
  previewSearchMatch(range: DocumentRange | null): void;
  /** Rebuilds the live preview when in preview mode. */
  refreshPreview(): void;
  /** Replaces the whole text, even when read-only. */
  resetContent(text: string): void;
  /**
   * Takes ranges replaced in its text as one change (one undo step), the cheap way to take a
   * Replace all; false, changing nothing, when read-only or the text is no longer the one replaced.
   */
  takeReplacement(replacement: TextReplacement): boolean;
  /** The text selected in the page inside the editor, else the editor's selection, else "". */
  getSelectedText(): string;
  /** The text and range for the AI dialog, or null. */
  captureAiSelection(text?: string | null): AiSelection | null;
  /** Writes an AI result back; false when read-only or the range's text changed. */
  applyAiResult(selection: AiSelection, text: string, insertBelow: boolean): boolean;
  /** The current document text (line breaks as LF), or "" without a view. */
  getText(): string;
  /** The CodeMirror view, or null before mount and after unmount. */
  getView(): EditorView | null;
  /** Focuses the editor. */
  focus(): void;
  /** The editor's own display mode. */
  getMode(): EditorMode;
  /** The current view state (as the registered provider would answer). */
  getViewState(): EditorViewState | null;
}
