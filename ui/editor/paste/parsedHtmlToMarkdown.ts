/**
 * The paste conversion without the page's DOM, for a worker: the HTML parsed by parse5, a
 * parser of the same HTML standard as the web view's, read through `HtmlTree`.
 */
import { type DefaultTreeAdapterTypes, parse } from 'parse5';

import { bodyToMarkdown, type HtmlTree } from './htmlToMarkdown';

type Node = DefaultTreeAdapterTypes.Node;
type Element = DefaultTreeAdapterTypes.Element;

const isElement = (node: Node): node is Element => 'tagName' in node;

/** A parse5 tree as an `HtmlTree`. */
const parse5Tree: HtmlTree<Node> = {
  text: (node) => (node.nodeName === '#text' ? (node as DefaultTreeAdapterTypes.TextNode).value : null),
  tag: (node) => (isElement(node) ? node.tagName.toLowerCase() : null),
  attribute(element, name) {
    // Attributes of foreign elements may carry a prefix ("xlink:href"): match the qualified name.
    for (const attr of (element as Element).attrs) if ((attr.prefix ? `${attr.prefix}:${attr.name}` : attr.name) === name) return attr.value;
    return null;
  },
  childNodes: (node) => ('childNodes' in node ? node.childNodes : []),
  parent: (node) => ('parentNode' in node ? node.parentNode : null),
};

/** The body element (or frameset) of a parsed document, as the DOM's `document.body` finds it. */
function bodyOf(document: DefaultTreeAdapterTypes.Document): Element | undefined {
  const html = document.childNodes.find((node): node is Element => isElement(node) && node.tagName === 'html');
  return html?.childNodes.find((node): node is Element => isElement(node) && (node.tagName === 'body' || node.tagName === 'frameset'));
}

/** The Markdown of an HTML text, trimmed: the same as `htmlToMarkdown` gives in the page. */
export function parsedHtmlToMarkdown(html: string): string {
  // A parsed document, like one from DOMParser, runs no scripts: <noscript> holds markup.
  const body = bodyOf(parse(html, { scriptingEnabled: false }));
  return body ? bodyToMarkdown(parse5Tree, body) : '';
}
