/**
 * What raw HTML inside a Markdown document may show: the tag lists, the
 * accepted URL schemes and attribute values. Both renderers read these lists:
 * the export pipeline through `exportSanitizeSchema`, and the editor's live
 * preview, which builds DOM nodes for inline and block HTML itself.
 */

/** Inline tags kept as elements. */
export const INLINE_HTML_TAGS: readonly string[] = Object.freeze([
  'a', 'b', 'br', 'code', 'del', 'em', 'i', 'img', 'ins', 'kbd', 'mark', 's', 'span',
  'strong', 'sub', 'sup', 'u',
]);

/** Block tags kept as elements. */
export const BLOCK_HTML_TAGS: readonly string[] = Object.freeze([
  'blockquote', 'dd', 'details', 'div', 'dl', 'dt', 'figcaption', 'figure', 'h1', 'h2', 'h3',
  'h4', 'h5', 'h6', 'hr', 'li', 'ol', 'p', 'pre', 'section', 'summary', 'table', 'tbody',
  'td', 'tfoot', 'th', 'thead', 'tr', 'ul',
]);

/** Tags removed together with everything inside them. */
export const DROPPED_HTML_TAGS: readonly string[] = Object.freeze([
  'script', 'style', 'iframe', 'object', 'embed', 'template', 'noscript', 'form', 'button',
  'textarea', 'select', 'svg', 'math',
]);

/** An acceptable `width` or `height`: one to four digits, no unit, sign or percent. */
export const HTML_DIMENSION_PATTERN = /^\d{1,4}$/;

/** Schemes a link target may use. */
export const LINK_PROTOCOLS: readonly string[] = Object.freeze(['http', 'https', 'mailto']);

/** Schemes an image source may use. */
export const IMAGE_PROTOCOLS: readonly string[] = Object.freeze(['http', 'https']);

/** What a URL is used for: image sources are held to `IMAGE_PROTOCOLS`, anything else to `LINK_PROTOCOLS`. */
export type UrlKind = 'image' | 'link' | (string & {});

// Control characters and the backslash: browsers strip or reinterpret them
// while parsing a URL, so a value holding one could hide its real scheme.
const UNSAFE_URL_CHARACTER = /[\u0000-\u001f\u007f\\]/;
const SCHEME = /^([a-zA-Z][a-zA-Z0-9+.-]*):/;

/**
 * The URL to use for `url` as a link target or image source, or `undefined`
 * when it is refused. A value without a scheme (relative path, fragment,
 * query) is accepted as it stands; a protocol-relative one gets `https:`.
 */
export function sanitizeUrl(url: string, kind: UrlKind): string | undefined {
  const trimmed = url.trim();
  if (trimmed === '' || UNSAFE_URL_CHARACTER.test(trimmed)) return undefined;

  // Blanks inside a scheme ("java script:") must not let it pass as a path.
  const scheme = SCHEME.exec(trimmed.replace(/\s+/g, ''));
  if (scheme) {
    const allowed = kind === 'image' ? IMAGE_PROTOCOLS : LINK_PROTOCOLS;
    if (!allowed.includes(scheme[1].toLowerCase())) return undefined;
  }

  return trimmed.startsWith('//') ? `https:${trimmed}` : trimmed;
}
