/**
 * What the save dialogs propose, and the name the user chose made whole: a document is saved
 * where it lives under its own name; an export goes beside it as NAME.html or NAME.pdf; an
 * untitled document proposes the untitled name (the dialog then starts in the user's
 * documents folder). A name typed without an extension gets the dialog's.
 */

/** Where a save dialog starts: a full path (folder and name), or a name alone. */
export interface SaveProposal {
  defaultPath?: string;
  fileName?: string;
}

/** The extension each save dialog writes. */
export type SaveExtension = 'md' | 'html' | 'pdf';

const MARKDOWN_EXTENSION = /\.(?:md|markdown|txt)$/i;

/** The position of the last path separator (either kind), or -1. */
function lastSeparator(path: string): number {
  return Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

/** The base name without a final Markdown extension ("Notes.md" → "Notes"). */
export function withoutMarkdownExtension(name: string): string {
  return name.replace(MARKDOWN_EXTENSION, '');
}

/** Saving as Markdown: the document's own path, or the untitled name ("Untitled.md"). */
export function markdownProposal(path: string | null, untitledName: string): SaveProposal {
  return path ? { defaultPath: path } : { fileName: untitledName };
}

/** Exporting: NAME.html or NAME.pdf beside the document, or the untitled NAME without a folder. */
export function exportProposal(path: string | null, extension: SaveExtension, untitledName: string): SaveProposal {
  if (!path) return { fileName: `${withoutMarkdownExtension(untitledName)}.${extension}` };
  const at = lastSeparator(path);
  const name = `${withoutMarkdownExtension(path.slice(at + 1))}.${extension}`;
  return { defaultPath: path.slice(0, at + 1) + name };
}

/** Whether a file name carries an extension (a dot after its first character). */
export function hasExtension(name: string): boolean {
  return name.indexOf('.', 1) > 0;
}

/** The chosen path, with `.extension` added when its name has none. */
export function withDefaultExtension(path: string, extension: SaveExtension): string {
  const name = path.slice(lastSeparator(path) + 1);
  return name === '' || hasExtension(name) ? path : `${path}.${extension}`;
}
