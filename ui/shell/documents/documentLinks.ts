/**
 * Links followed from a document: web, mail and telephone targets open with the system's
 * default handler; a relative Markdown or text file opens beside the current document, at
 * the heading its fragment names. Anything else is refused with a notice, never opened.
 */
import { t } from '../../locales';

const EXTERNAL = /^(?:https?:\/\/|mailto:|tel:)/i;
const DOCUMENT = /\.(?:md|markdown|txt)$/i;
// Control characters are never part of a path a link may open.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;

export type LinkDestination =
  | { external: string }
  | { document: string; anchor: string | null }
  | { anchor: string }
  | { refused: string };

/** The root of `path` (slashes only): "C:/", "//server/share/" or "/"; null when it has none. */
function rootOf(path: string): string | null {
  const drive = /^[a-zA-Z]:\//.exec(path);
  if (drive) return drive[0];
  const share = /^\/\/[^/]+\/[^/]+\//.exec(path);
  if (share) return share[0];
  return path.startsWith('/') ? '/' : null;
}

/**
 * The file `filePart` (as written in the link) names beside the document at `documentPath`,
 * or null when the link may not open it: an unsaved document, an undecodable or absolute
 * name, a scheme, a control character, or a file that is no Markdown or text file.
 */
export function resolveLinkedDocument(documentPath: string | null, filePart: string): string | null {
  if (!documentPath) return null;
  const backslashes = documentPath.includes('\\');
  const docPath = documentPath.replace(/\\/g, '/');
  const root = rootOf(docPath);
  if (root === null) return null;
  let name: string;
  try {
    name = decodeURIComponent(filePart);
  } catch {
    return null;
  }
  if (!DOCUMENT.test(name) || name.startsWith('/') || name.includes(':') || CONTROL.test(name)) return null;
  const segments = docPath.slice(root.length).split('/').slice(0, -1);
  for (const segment of name.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') segments.pop();
    else segments.push(segment);
  }
  const resolved = root + segments.filter((segment) => segment !== '').join('/');
  return backslashes ? resolved.replace(/\//g, '\\') : resolved;
}

/** What following `target` from the document at `filePath` does. */
export function linkDestination(target: string, filePath: string | null): LinkDestination {
  if (EXTERNAL.test(target)) return { external: target };
  const hash = target.indexOf('#');
  const filePart = hash < 0 ? target : target.slice(0, hash);
  const anchor = hash < 0 ? null : target.slice(hash + 1);
  if (filePart === '') return { anchor: anchor ?? '' };
  const document = resolveLinkedDocument(filePath, filePart);
  return document === null ? { refused: target } : { document, anchor };
}

export interface DocumentLinkDeps {
  openExternal(url: string): Promise<unknown>;
  /** Opens a linked document, at the heading `anchor` names when there is one. */
  openDocumentLink(path: string, anchor: string | null): unknown;
  /** Moves to a heading of the current document. */
  goToAnchor(anchor: string): void;
  showError(message: string): void;
}

/** Follows `target` from the document at `filePath`. */
export function followDocumentLink(target: string, filePath: string | null, deps: DocumentLinkDeps): void {
  const destination = linkDestination(target, filePath);
  if ('external' in destination) {
    deps.openExternal(destination.external).catch(() => deps.showError(t('error.openPreviewLink', { path: target })));
  } else if ('document' in destination) {
    void deps.openDocumentLink(destination.document, destination.anchor);
  } else if ('refused' in destination) {
    deps.showError(t('error.localDocumentLink', { path: target }));
  } else {
    deps.goToAnchor(destination.anchor);
  }
}
