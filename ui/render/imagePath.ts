/**
 * Where a document's image reference points on disk. Shared by the live
 * preview and the export's image embedding, so both find the same file.
 */

const REMOTE_OR_INLINE = /^(?:https?:\/\/|data:)/i;
const ABSOLUTE = /^(?:\/|[a-zA-Z]:)/;

function decodePercent(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * The path of image `url` written in the document at `documentPath`. Remote
 * and data URLs, absolute paths, and every URL of a document without a file
 * come back unchanged; a relative URL is percent-decoded and joined to the
 * document's folder with that folder's own separator.
 */
export function resolveImagePath(documentPath: string | null | undefined, url: string): string {
  if (url === '' || !documentPath || REMOTE_OR_INLINE.test(url) || ABSOLUTE.test(url)) return url;
  const cut = Math.max(documentPath.lastIndexOf('/'), documentPath.lastIndexOf('\\'));
  const separator = cut >= 0 ? documentPath[cut] : '/';
  const relative = decodePercent(url).split('/').join(separator);
  return cut >= 0 ? documentPath.slice(0, cut) + separator + relative : relative;
}
