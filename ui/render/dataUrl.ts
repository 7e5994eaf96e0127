/**
 * Turning fetched resources into data URLs, for documents that must open
 * without the program (exported HTML embeds its fonts and images).
 */

/** A `fetch`-like function; the export takes one so it can run outside the web view. */
export type FetchLike = (url: string) => Promise<Response>;

const MEDIA_TYPE = /^[a-z0-9][a-z0-9!#$&^_.+-]*\/[a-z0-9][a-z0-9!#$&^_.+-]*$/;

const MEDIA_TYPES_BY_EXTENSION: Readonly<Record<string, string>> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  bmp: 'image/bmp',
  ico: 'image/x-icon',
  avif: 'image/avif',
  woff2: 'font/woff2',
  woff: 'font/woff',
  ttf: 'font/ttf',
  otf: 'font/otf',
};

/** The media type implied by the extension of `path` (query and fragment ignored). */
export function mediaTypeForPath(path: string): string | undefined {
  const name = path.split(/[?#]/, 1)[0];
  const dot = name.lastIndexOf('.');
  if (dot < 0) return undefined;
  return MEDIA_TYPES_BY_EXTENSION[name.slice(dot + 1).toLowerCase()];
}

/** Standard base64 of `bytes`. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  // Chunked: spreading a whole file into fromCharCode overflows the call stack.
  const chunk = 0x8000;
  for (let start = 0; start < bytes.length; start += chunk) {
    binary += String.fromCharCode(...bytes.subarray(start, start + chunk));
  }
  return btoa(binary);
}

/** A base64 data URL of `bytes` with media type `mediaType`. */
export function bytesToDataUrl(bytes: Uint8Array, mediaType: string): string {
  return `data:${mediaType};base64,${bytesToBase64(bytes)}`;
}

/**
 * Fetches `url` and returns its content as a data URL, or `undefined` when
 * the fetch fails. The media type is the one the file extension implies
 * (local-file servers often answer "application/octet-stream"), else the
 * response's when it is well formed (it ends up inside an attribute, so
 * nothing else is let through), else "application/octet-stream".
 */
export async function fetchAsDataUrl(
  url: string,
  fetchImpl: FetchLike,
  /** The file name whose extension implies the media type (default: the URL). */
  typeHint: string = url,
): Promise<string | undefined> {
  const fetched = await fetchBytes(url, fetchImpl);
  if (!fetched) return undefined;
  const declared = (fetched.contentType ?? '').split(';', 1)[0].trim().toLowerCase();
  const mediaType = mediaTypeForPath(typeHint) ?? (MEDIA_TYPE.test(declared) ? declared : 'application/octet-stream');
  return bytesToDataUrl(fetched.bytes, mediaType);
}

/** The body and declared type of a successful fetch; `undefined` for an error status or a failed fetch. */
async function fetchBytes(url: string, fetchImpl: FetchLike): Promise<{ bytes: Uint8Array; contentType: string | null } | undefined> {
  try {
    const response = await fetchImpl(url);
    if (!response.ok) return undefined;
    return { bytes: new Uint8Array(await response.arrayBuffer()), contentType: response.headers.get('content-type') };
  } catch {
    return undefined;
  }
}

/** The image type the first bytes of a file announce, or `undefined` for anything else. */
export function sniffImageType(bytes: Uint8Array): string | undefined {
  const starts = (...signature: number[]) => signature.every((byte, i) => bytes[i] === byte);
  const ascii = (from: number, to: number) => String.fromCharCode(...bytes.subarray(from, to));
  if (starts(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return 'image/png';
  if (starts(0xff, 0xd8, 0xff)) return 'image/jpeg';
  if (ascii(0, 6) === 'GIF87a' || ascii(0, 6) === 'GIF89a') return 'image/gif';
  if (ascii(0, 4) === 'RIFF' && ascii(8, 12) === 'WEBP') return 'image/webp';
  if (ascii(4, 12) === 'ftypavif') return 'image/avif';
  if (starts(0x42, 0x4d) && bytes.length >= 26) return 'image/bmp';
  if (/<svg[\s>]/i.test(new TextDecoder().decode(bytes.subarray(0, 1024)))) return 'image/svg+xml';
  return undefined;
}

/**
 * Like `fetchAsDataUrl`, but only for images: a name with an image extension gives that
 * type, a name with another known extension gives nothing without fetching, and any other
 * file counts only when its first bytes are an image's.
 */
export async function fetchImageAsDataUrl(
  url: string,
  fetchImpl: FetchLike,
  typeHint: string = url,
): Promise<string | undefined> {
  const named = mediaTypeForPath(typeHint);
  if (named !== undefined && !named.startsWith('image/')) return undefined;
  const fetched = await fetchBytes(url, fetchImpl);
  if (!fetched) return undefined;
  const mediaType = named ?? sniffImageType(fetched.bytes);
  return mediaType === undefined ? undefined : bytesToDataUrl(fetched.bytes, mediaType);
}
