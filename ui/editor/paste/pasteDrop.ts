/**
 * Outside content coming into the editor: rich text pasted as Markdown, images pasted or
 * dropped as pending images, dropped Markdown files opened as documents. Plain text and a
 * URL over a selection are left to the standard handling.
 */
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { replaceSelection } from './clipboardActions';
import { type BackgroundHtmlConversion, convertInWorker, IN_PAGE_HTML_LIMIT, pastedMarkdown } from './htmlPaste';
import { htmlToMarkdown } from './htmlToMarkdown';
import { extensionOfMime, extensionOfName, insertImage, type ImageKeeper } from './imageInsertion';

/** What paste and drop need from the editor's surroundings, read when an event comes. */
export interface PasteDropConfig {
  /** Where images go; null when this editor cannot keep images. */
  images(): ImageKeeper | null;
  /**
   * The desktop clipboard's image as PNG bytes (null: none), for a paste event that carries
   * nothing: the web view does not hand a copied screenshot to the page.
   */
  readClipboardImage(): (() => Promise<Uint8Array | null>) | undefined;
  /** Opens a dropped Markdown file (its text and the path when the web view gives one). */
  openMarkdown(): ((text: string, path: string | null) => void) | undefined;
  /**
   * The desktop clipboard's HTML as its owner offers it, with its plain text (undefined: a
   * paste reads its HTML from the event).
   */
  readClipboardHtml(): (() => Promise<DesktopMarkup>) | undefined;
  /** Converts large pasted HTML away from the page (default: in a worker). */
  convertLargeHtml?: BackgroundHtmlConversion;
}

/** The clipboard's HTML and plain text as the desktop holds them; null where it has none. */
export interface DesktopMarkup {
  html: string | null;
  text: string | null;
}

/**
 * A rich-text paste with more plain text than this reads its HTML from the desktop, not from
 * the paste event: the web view hands event HTML over only after laying it out and writing
 * every computed style into it, which freezes the page for seconds with a large web page.
 */
export const DESKTOP_MARKUP_TEXT_LIMIT = 8 * 1024;

const sameLines = (a: string, b: string) => a.replace(/\r\n?/g, '\n') === b.replace(/\r\n?/g, '\n');

/** How long Ctrl/Cmd+Shift+V marks the next paste as plain. */
const PLAIN_PASTE_WINDOW_MS = 500;

const MARKDOWN_FILE = /\.(md|markdown|txt)$/i;
const IMAGE_FILE = /\.(png|jpe?g|gif|webp|svg)$/i;

/** Whether HTML says no more than the plain text beside it (see `pastedMarkdown`). */
export function sameText(html: string, plain: string): boolean {
  return html !== '' && plain !== '' && pastedMarkdown(htmlToMarkdown(html), plain) === null;
}

/** Pastes plain text as the editor's standard handling does for a single selection. */
function pastePlainText(view: EditorView, text: string): void {
  const filtered = view.state.facet(EditorView.clipboardInputFilter).reduce((value, filter) => filter(value, view.state), text);
  view.dispatch(view.state.replaceSelection(view.state.toText(filtered)), { userEvent: 'input.paste', scrollIntoView: true });
}

async function readBytes(file: File): Promise<Uint8Array | null> {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    return null;
  }
}

function insertFile(view: EditorView, keeper: ImageKeeper, file: File, extension: string): void {
  void readBytes(file).then((bytes) => {
    // An image whose bytes cannot be read is not inserted.
    if (bytes) insertImage(view, keeper, bytes, extension, file.type || 'image/png');
  });
}

function imageItem(data: DataTransfer): File | null {
  for (const item of Array.from(data.items ?? [])) {
    if (item.kind === 'file' && item.type.startsWith('image/')) return item.getAsFile();
  }
  return null;
}

function hasImageFile(data: DataTransfer): boolean {
  return Array.from(data.items ?? []).some((item) => item.kind === 'file' && item.type.startsWith('image/'));
}

/** The paste, drop and plain-paste key handlers. */
export function pasteAndDrop(config: PasteDropConfig): Extension {
  let plainUntil = 0;

  function paste(event: ClipboardEvent, view: EditorView): boolean {
    if (plainUntil > 0) {
      const plain = Date.now() <= plainUntil;
      plainUntil = 0;
      if (plain) return false;
    }
    const data = event.clipboardData;
    if (!data) return false;
    if (data.types.length === 0) return pasteDesktopImage(event, view);
    const plain = data.getData('text/plain');
    const readDesktop = config.readClipboardHtml();
    if (readDesktop && plain.length > DESKTOP_MARKUP_TEXT_LIMIT && data.types.includes('text/html')) {
      return pasteDesktopHtml(event, view, readDesktop, plain);
    }
    const html = data.getData('text/html').trim();
    const imagePaste = hasImageFile(data) && plain.trim() === '';
    if (html !== '' && !imagePaste) {
      if (html.length > IN_PAGE_HTML_LIMIT) return pasteLargeHtml(event, view, html, plain, plain || data.getData('text/uri-list'));
      const markdown = pastedMarkdown(htmlToMarkdown(html), plain);
      if (markdown !== null) {
        event.preventDefault();
        replaceSelection(view, markdown);
        return true;
      }
    }
    const keeper = config.images();
    if (!imagePaste || !keeper) return false;
    const file = imageItem(data);
    if (!file) return false;
    event.preventDefault();
    insertFile(view, keeper, file, extensionOfMime(file.type));
    return true;
  }

  /**
   * Takes a large HTML paste over at once and inserts its Markdown when the conversion
   * answers, or the text the standard handling would have pasted (`fallback`).
   */
  function pasteLargeHtml(event: ClipboardEvent, view: EditorView, html: string, plain: string, fallback: string): boolean {
    event.preventDefault();
    insertConverted(view, html, plain, fallback);
    return true;
  }

  function insertConverted(view: EditorView, html: string, plain: string, fallback: string): void {
    const convert = html.length > IN_PAGE_HTML_LIMIT ? (config.convertLargeHtml ?? convertInWorker) : async (small: string) => htmlToMarkdown(small);
    void convert(html)
      .then(
        (markdown) => pastedMarkdown(markdown, plain),
        () => null,
      )
      .then((markdown) => {
        if (!view.dom.isConnected) return;
        if (markdown !== null) replaceSelection(view, markdown);
        else pastePlainText(view, fallback);
      });
  }

  /**
   * Takes a rich-text paste over and converts the HTML the desktop clipboard holds, when its
   * plain text is the event's: a paste of another selection (a middle click pastes the
   * primary one) or a clipboard that changed meanwhile pastes the event's plain text.
   */
  function pasteDesktopHtml(event: ClipboardEvent, view: EditorView, read: () => Promise<DesktopMarkup>, plain: string): boolean {
    event.preventDefault();
    void read().then(
      ({ html, text }) => {
        if (!view.dom.isConnected) return;
        const markup = html?.trim() ?? '';
        if (markup !== '' && text !== null && sameLines(text, plain)) insertConverted(view, markup, plain, plain);
        else pastePlainText(view, plain);
      },
      () => {
        if (view.dom.isConnected) pastePlainText(view, plain);
      },
    );
    return true;
  }

  function pasteDesktopImage(event: ClipboardEvent, view: EditorView): boolean {
    const keeper = config.images();
    const read = config.readClipboardImage();
    if (!keeper || !read) return false;
    event.preventDefault();
    void read().then(
      (bytes) => {
        if (bytes) insertImage(view, keeper, bytes, 'png', 'image/png');
      },
      () => undefined,
    );
    return true;
  }

  function drop(event: DragEvent, view: EditorView): boolean {
    const file = event.dataTransfer?.files?.[0];
    if (!file) return false;
    const open = config.openMarkdown();
    if (MARKDOWN_FILE.test(file.name) && open) {
      event.preventDefault();
      const path = (file as File & { path?: unknown }).path;
      void file.text().then(
        (text) => open(text, typeof path === 'string' && path !== '' ? path : null),
        () => undefined,
      );
      return true;
    }
    const keeper = config.images();
    if (keeper && (file.type.startsWith('image/') || IMAGE_FILE.test(file.name))) {
      event.preventDefault();
      insertFile(view, keeper, file, extensionOfName(file.name));
      return true;
    }
    return false;
  }

  return EditorView.domEventHandlers({
    paste,
    drop,
    keydown(event) {
      if ((event.ctrlKey || event.metaKey) && event.shiftKey && event.key.toLowerCase() === 'v') {
        plainUntil = Date.now() + PLAIN_PASTE_WINDOW_MS;
      }
      return false;
    },
  });
}
