/**
 * KaTeX's style sheet for exported documents, as shipped or with its fonts
 * embedded as data URLs. The embedded text is built once per interface
 * lifetime and shared by every later export.
 */
import { fetchAsDataUrl, type FetchLike } from './dataUrl';

// A `src` declaration up to its end: a semicolon or the end of its block.
const SRC_DECLARATION = /(\bsrc\s*:\s*)([^;}]*)/gi;
const WOFF2_SOURCE = /url\(\s*(["']?)([^"')]*?\.woff2(?:[?#][^"')]*)?)\1\s*\)\s*format\(\s*(["'])woff2\3\s*\)/i;
const CSS_URL = /url\(\s*(["']?)([^"')]+?)\1\s*\)/gi;

/** Keeps only the woff2 source of every `src` declaration that lists one. */
export function keepWoff2Sources(css: string): string {
  return css.replace(SRC_DECLARATION, (declaration, prefix: string, value: string) => {
    const woff2 = WOFF2_SOURCE.exec(value);
    return woff2 ? prefix + woff2[0] : declaration;
  });
}

/** Every distinct URL of a CSS `url()` in `css`, in order of first use, data URLs left out. */
export function stylesheetUrls(css: string): string[] {
  const urls = new Set<string>();
  for (const match of css.matchAll(CSS_URL)) {
    if (!/^data:/i.test(match[2])) urls.add(match[2]);
  }
  return [...urls];
}

/**
 * `css` with its fonts embedded: only woff2 sources kept, all URLs fetched at
 * once and every occurrence of a fetched URL replaced by its data URL. A
 * URL that cannot be fetched stays as written.
 */
export async function embedStylesheetFonts(css: string, fetchImpl: FetchLike): Promise<string> {
  const reduced = keepWoff2Sources(css);
  const urls = stylesheetUrls(reduced);
  const dataUrls = await Promise.all(urls.map((url) => fetchAsDataUrl(url, fetchImpl)));
  const fetched = new Map<string, string>();
  urls.forEach((url, index) => {
    const dataUrl = dataUrls[index];
    if (dataUrl !== undefined) fetched.set(url, dataUrl);
  });
  if (fetched.size === 0) return reduced;
  // One pass over the text, longest URL first in the alternation, so neither
  // a URL that is a prefix of another nor text inside an inserted data URL
  // is ever replaced.
  const pattern = new RegExp(
    [...fetched.keys()]
      .sort((a, b) => b.length - a.length)
      .map((url) => url.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
      .join('|'),
    'g',
  );
  return reduced.replace(pattern, (url) => fetched.get(url) ?? url);
}

/** The math style sheet in its two forms. */
export interface MathStylesheets {
  /** KaTeX's style sheet as shipped (font URLs point into the program's assets). */
  shipped(): Promise<string>;
  /** The same with its fonts embedded; computed on the first call, then reused. */
  embedded(): Promise<string>;
}

/** Math style sheets read by `loadShipped`, fonts fetched with `fetchImpl`. */
export function createMathStylesheets(
  loadShipped: () => Promise<string>,
  fetchImpl: FetchLike,
): MathStylesheets {
  let embedded: Promise<string> | undefined;
  return {
    shipped: loadShipped,
    embedded() {
      if (!embedded) {
        embedded = loadShipped().then((css) => embedStylesheetFonts(css, fetchImpl));
        // Only a finished text is kept; a failure to read the sheet is retried.
        embedded.catch(() => {
          embedded = undefined;
        });
      }
      return embedded;
    },
  };
}

/**
 * The interface's math style sheets: KaTeX's sheet as the build processed it
 * (its font URLs rewritten to the bundled font files), fetched from the
 * program's assets when embedded.
 */
export const mathStylesheets: MathStylesheets = createMathStylesheets(
  async () => (await import('katex/dist/katex.min.css?inline')).default,
  (url) => fetch(url),
);
