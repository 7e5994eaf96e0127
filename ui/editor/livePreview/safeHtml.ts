/**
 * Raw HTML of a document turned into DOM the preview can show: parsed inertly, then rebuilt
 * element by element from the allowed tags with only the allowed attributes, so no script,
 * event handler or refused URL scheme reaches the page.
 */
import {
  BLOCK_HTML_TAGS,
  DROPPED_HTML_TAGS,
  HTML_DIMENSION_PATTERN,
  INLINE_HTML_TAGS,
  sanitizeUrl,
} from '../../render/htmlPolicy';
import { resolveImagePath } from '../../render/imagePath';

/** Converts a local path into a URL the web view may load. */
export type LocalFileUrl = (path: string) => Promise<string> | string;

const KEPT = new Set([...INLINE_HTML_TAGS, ...BLOCK_HTML_TAGS]);
const DROPPED = new Set(DROPPED_HTML_TAGS);
const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';

/** Parses HTML without running or loading anything (a template's content is inert). */
function parseInert(html: string): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
}

/**
 * Gives `image` the source for `src` written in a document at `filePath`: web addresses as they
 * are; other accepted sources only in a saved document, resolved against its folder and loaded
 * through the local-file URL. Refused sources give no `src` at all.
 */
export function setImageSource(image: HTMLImageElement, src: string, filePath: string | null, localFileUrl: LocalFileUrl): void {
  const accepted = sanitizeUrl(src, 'image');
  if (accepted === undefined) return;
  if (/^https?:\/\//i.test(accepted)) {
    image.src = accepted;
    return;
  }
  if (!filePath) return;
  const path = resolveImagePath(filePath, accepted);
  void Promise.resolve()
    .then(() => localFileUrl(path))
    .then(
      (url) => {
        if (typeof url === 'string' && url) image.src = url;
      },
      () => {},
    );
}

function copyDimensions(from: Element, to: HTMLElement): void {
  for (const name of ['width', 'height']) {
    const value = from.getAttribute(name);
    if (value !== null && HTML_DIMENSION_PATTERN.test(value)) to.setAttribute(name, value);
  }
}

function buildImage(source: Element, filePath: string | null, localFileUrl: LocalFileUrl): HTMLImageElement {
  const image = document.createElement('img');
  for (const name of ['title', 'alt']) {
    const value = source.getAttribute(name);
    if (value !== null) image.setAttribute(name, value);
  }
  copyDimensions(source, image);
  image.loading = 'lazy';
  image.setAttribute('draggable', 'false');
  const src = source.getAttribute('src');
  if (src !== null) setImageSource(image, src, filePath, localFileUrl);
  return image;
}

/** A clean `img` for an inline `<img …>` tag, or null when the text is not an image tag. */
export function cleanImage(raw: string, filePath: string | null, localFileUrl: LocalFileUrl): HTMLImageElement | null {
  const parsed = parseInert(raw).firstElementChild;
  if (!parsed || parsed.localName !== 'img') return null;
  return buildImage(parsed, filePath, localFileUrl);
}

function buildElement(source: Element, filePath: string | null, localFileUrl: LocalFileUrl): HTMLElement {
  const tag = source.localName;
  if (tag === 'img') return buildImage(source, filePath, localFileUrl);
  const element = document.createElement(tag);
  const title = source.getAttribute('title');
  if (title !== null) element.setAttribute('title', title);
  switch (tag) {
    case 'a': {
      element.className = 'cm-md-link';
      const href = sanitizeUrl(source.getAttribute('href') ?? '', 'link');
      if (href !== undefined) element.setAttribute('data-html-href', href);
      element.setAttribute('role', 'link');
      element.tabIndex = 0;
      break;
    }
    case 'details':
      if (source.hasAttribute('open')) element.setAttribute('open', '');
      break;
    case 'ol': {
      const start = source.getAttribute('start');
      if (start !== null && /^-?\d+$/.test(start.trim())) element.setAttribute('start', start.trim());
      break;
    }
    case 'td':
    case 'th': {
      for (const name of ['colspan', 'rowspan']) {
        const value = source.getAttribute(name);
        if (value !== null && HTML_DIMENSION_PATTERN.test(value)) element.setAttribute(name, value);
      }
      const align = source.getAttribute('align');
      if (align !== null && ['left', 'center', 'right'].includes(align)) element.setAttribute('align', align);
      break;
    }
  }
  appendClean(element, source.childNodes, filePath, localFileUrl);
  return element;
}

function appendClean(parent: Node, nodes: NodeListOf<ChildNode>, filePath: string | null, localFileUrl: LocalFileUrl): void {
  for (const node of Array.from(nodes)) {
    if (node.nodeType === Node.TEXT_NODE) {
      parent.appendChild(document.createTextNode(node.textContent ?? ''));
      continue;
    }
    if (node.nodeType !== Node.ELEMENT_NODE) continue;
    const element = node as Element;
    if (element.namespaceURI === HTML_NAMESPACE && DROPPED.has(element.localName)) continue;
    if (element.namespaceURI === HTML_NAMESPACE && KEPT.has(element.localName)) {
      parent.appendChild(buildElement(element, filePath, localFileUrl));
    } else {
      // Unknown elements give way to their content; dropped ones were handled above.
      const content = element.localName === 'template' ? null : element.childNodes;
      if (content) appendClean(parent, content, filePath, localFileUrl);
    }
  }
}

/** The safe DOM of an HTML text. */
export function safeHtmlFragment(html: string, filePath: string | null, localFileUrl: LocalFileUrl): DocumentFragment {
  const fragment = document.createDocumentFragment();
  appendClean(fragment, parseInert(html).childNodes, filePath, localFileUrl);
  return fragment;
}
