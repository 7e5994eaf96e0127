/**
 * Links followed from a document: web, mail and telephone targets open with the system's
 * default handler; a relative Markdown or text file opens beside the current document.
 */
import { resolveImagePath } from '../../render/imagePath';
import { openWithDefaultHandler } from '../platformServices';

const EXTERNAL = /^(?:https?:|mailto:|tel:)/i;
const DOCUMENT = /\.(?:md|markdown|mdown|mkd|txt)$/i;

/** What following `target` from the document at `filePath` does. */
export function linkDestination(target: string, filePath: string | null): { external: string } | { document: string } | null {
  if (EXTERNAL.test(target)) return { external: target };
  const path = target.split('#')[0];
  if (!path || !filePath || !DOCUMENT.test(path) || /^[a-z][a-z0-9+.-]*:/i.test(path)) return null;
  return { document: resolveImagePath(filePath, path) };
}

/** Follows `target`; documents open through `loadFile`. */
export function followDocumentLink(target: string, filePath: string | null, loadFile: (path: string) => unknown): void {
  const destination = linkDestination(target, filePath);
  if (!destination) return;
  if ('external' in destination) void openWithDefaultHandler(destination.external).catch(() => {});
  else void loadFile(destination.document);
}
