/**
 * Choosing an image file for the image dialog: the native file dialog filtered to images, the
 * chosen path made relative to the document's folder when the document has one.
 */
import { pickImageDialog } from '../platformServices';

/** `path` relative to `folder` ("./" parts left out, ".." where it lies outside); absolute paths only. */
export function relativeToFolder(folder: string, path: string): string {
  const from = folder.split('/').filter(Boolean);
  const to = path.split('/').filter(Boolean);
  let common = 0;
  while (common < from.length && common < to.length - 1 && from[common] === to[common]) common++;
  // Only the root in common: an absolute path reads better than a climb to the top.
  if (common === 0) return path;
  return [...from.slice(common).map(() => '..'), ...to.slice(common)].join('/');
}

/** Asks for an image file; its path relative to the folder of `documentPath` when there is one, or null. */
export async function browseImage(documentPath: string | null): Promise<string | null> {
  const chosen = await pickImageDialog();
  if (!chosen || !documentPath) return chosen;
  return relativeToFolder(documentPath.slice(0, documentPath.lastIndexOf('/')) || '/', chosen);
}
