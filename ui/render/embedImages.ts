/**
 * Embeds a document's local images into its body HTML as data URLs, so an
 * exported file shows them without the program: pasted images that are not
 * saved yet come from memory, everything else from disk.
 */
import { fetchImageAsDataUrl, type FetchLike } from './dataUrl';
import { resolveImagePath } from './imagePath';
import { decodeBasicEntities } from './mermaidBlocks';

/** Reads the local image file at an absolute path as a data URL, or `undefined` when it cannot. */
export type LocalImageReader = (absolutePath: string) => Promise<string | undefined>;

/** Data URLs of images held in memory, keyed by the source text that refers to them. */
export type ImageDataUrls = ReadonlyMap<string, string> | Readonly<Record<string, string>>;

const IMG_WITH_SOURCE = /<img([^>]*)\ssrc="([^"]+)"([^>]*)>/gi;
const NOT_LOCAL = /^(?:data:|\/\/|https?:)/i;

/**
 * A reader that fetches files through the web view's local-file URL.
 * `localFileUrl` is the host's path-to-URL conversion. Only image files are
 * read: a document can name any file as an image, and an export must not
 * carry, say, a private key into a file the user then shares.
 */
export function createLocalImageReader(
  localFileUrl: (path: string) => string | Promise<string>,
  fetchImpl: FetchLike = (url) => fetch(url),
): LocalImageReader {
  return async (absolutePath) => {
    let url: string;
    try {
      url = await localFileUrl(absolutePath);
    } catch {
      return undefined;
    }
    return fetchImageAsDataUrl(url, fetchImpl, absolutePath);
  };
}

function lookUp(images: ImageDataUrls, key: string): string | undefined {
  if (images instanceof Map) return images.get(key);
  const record = images as Readonly<Record<string, string>>;
  return Object.hasOwn(record, key) ? record[key] : undefined;
}

function decodePercent(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function findInMemory(images: ImageDataUrls, source: string): string | undefined {
  const withoutDot = source.startsWith('./') ? source.slice(2) : source;
  return (
    lookUp(images, source) ?? lookUp(images, withoutDot) ?? lookUp(images, decodePercent(withoutDot))
  );
}

/**
 * `html` with the double-quoted sources of local images replaced by data
 * URLs: first from `images` (as written, without a leading "./", then
 * percent-decoded), otherwise read from disk relative to `documentPath`
 * through `readLocalImage`. Remote and data sources, failed reads, and disk
 * images of a document without a path are left as they are. Images are read
 * one after the other.
 */
export async function embedImagesInHtml(
  html: string,
  documentPath: string | null | undefined,
  images: ImageDataUrls = new Map(),
  readLocalImage?: LocalImageReader,
): Promise<string> {
  let result = '';
  let copied = 0;
  for (const match of html.matchAll(IMG_WITH_SOURCE)) {
    const [tag, before, writtenSource, after] = match;
    if (NOT_LOCAL.test(writtenSource)) continue;
    // The serialiser writes "&" in attribute values as a character reference.
    const source = decodeBasicEntities(writtenSource);

    let dataUrl = findInMemory(images, source);
    if (dataUrl === undefined && documentPath && readLocalImage) {
      dataUrl = await readLocalImage(resolveImagePath(documentPath, source));
    }
    if (dataUrl === undefined) continue;

    // The tag is rebuilt around its `src`, so an `alt` that repeats the
    // source text is never the part that gets replaced.
    const start = match.index ?? 0;
    result += `${html.slice(copied, start)}<img${before} src="${dataUrl}"${after}>`;
    copied = start + tag.length;
  }
  return copied === 0 ? html : result + html.slice(copied);
}
