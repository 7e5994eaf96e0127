/**
 * Pasted and dropped images: named, handed to the pending-image store, and linked at the
 * main cursor on a line of their own.
 */
import type { EditorView } from '@codemirror/view';

/** Where a pasted or dropped image goes until its document is saved. */
export interface ImageKeeper {
  /** Registers the image under its relative path; answers its display URL. */
  register(relPath: string, bytes: Uint8Array, mime: string): string;
  /** Says that the image waits for the save. */
  announce(): void;
}

let fallbackCounter = 0;

/** A random identifier for an image name (the time and a counter when no UUID source exists). */
export function imageIdentifier(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  fallbackCounter += 1;
  return `${Date.now()}-${fallbackCounter}`;
}

/** The relative path of a new image with `extension`. */
export function pendingImagePath(extension: string, id: string = imageIdentifier()): string {
  return `.marlune-assets/image-${id}.${extension}`;
}

/** The text inserted at `pos` of `lineText` (starting at `lineFrom`) for the image link. */
export function imageInsertText(link: string, pos: number, lineFrom: number, lineText: string): string {
  return pos === lineFrom && lineText.trim() === '' ? `${link}\n` : `\n${link}\n`;
}

/** Registers the image and inserts its link at the main cursor. */
export function insertImage(view: EditorView, keeper: ImageKeeper, bytes: Uint8Array, extension: string, mime: string): void {
  const relPath = pendingImagePath(extension);
  keeper.register(relPath, bytes, mime);
  const pos = view.state.selection.main.head;
  const line = view.state.doc.lineAt(pos);
  const insert = imageInsertText(`![](${relPath})`, pos, line.from, line.text);
  view.dispatch({
    changes: { from: pos, insert },
    selection: { anchor: pos + insert.length },
    scrollIntoView: true,
    userEvent: 'input.image',
  });
  keeper.announce();
}

/** The extension of an image of media type `mime` (the part after "/", "png" when empty). */
export function extensionOfMime(mime: string): string {
  return mime.split('/')[1] || 'png';
}

/** The extension of a file name (after its last "."; "png" when empty). */
export function extensionOfName(name: string): string {
  const dot = name.lastIndexOf('.');
  return (dot >= 0 ? name.slice(dot + 1) : '') || 'png';
}
