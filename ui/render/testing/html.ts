/**
 * Test helpers: parse HTML the way a browser does (parse5 through hast) and
 * put it in a canonical form, so outputs can be compared structurally.
 */
import type { Element, Nodes, Root, RootContent } from 'hast';
import { fromHtml } from 'hast-util-from-html';
import { toHtml } from 'hast-util-to-html';

/** A fragment parsed with the HTML parsing algorithm. */
export function parseFragment(html: string): Root {
  return fromHtml(html, { fragment: true });
}

/** A whole document parsed with the HTML parsing algorithm. */
export function parseDocument(html: string): Root {
  return fromHtml(html);
}

/** Every element of `tree`, depth first. */
export function elementsOf(tree: Nodes): Element[] {
  const found: Element[] = [];
  const walk = (node: Nodes): void => {
    if (node.type === 'element') {
      found.push(node);
      if (node.content) walk(node.content);
    }
    if ('children' in node) node.children.forEach((child) => walk(child as Nodes));
  };
  walk(tree);
  return found;
}

const BLOCK_ELEMENTS = new Set([
  'blockquote', 'body', 'dd', 'details', 'div', 'dl', 'dt', 'figcaption', 'figure', 'h1', 'h2',
  'h3', 'h4', 'h5', 'h6', 'hr', 'html', 'li', 'ol', 'p', 'pre', 'section', 'summary', 'table',
  'tbody', 'td', 'tfoot', 'th', 'thead', 'tr', 'ul',
]);

const BLOCK_END_SPACE = new RegExp(
  `(</(?:${[...BLOCK_ELEMENTS].join('|')})>|<hr\\s*/?>)\\s+`,
  'gi',
);

function isBlock(node: RootContent | undefined): boolean {
  return node?.type === 'element' && BLOCK_ELEMENTS.has(node.tagName);
}

function normaliseCode(code: Element): void {
  const classes = Array.isArray(code.properties.className) ? code.properties.className : [];
  const rest = classes.filter((name) => name !== 'hljs');
  if (rest.length > 0) code.properties.className = rest;
  else delete code.properties.className;
  // Highlighting only wraps text in spans; compare the text itself.
  let text = '';
  const collect = (node: Nodes): void => {
    if (node.type === 'text') text += node.value;
    else if ('children' in node) node.children.forEach((child) => collect(child as Nodes));
  };
  collect(code);
  code.children = text ? [{ type: 'text', value: text }] : [];
}

function normaliseChildren(parent: Root | Element, inPre: boolean): void {
  if (parent.type === 'element' && parent.tagName === 'code' && inPre) {
    normaliseCode(parent);
    return;
  }
  const preformatted = inPre || (parent.type === 'element' && parent.tagName === 'pre');
  const children = parent.children as RootContent[];
  const kept: RootContent[] = [];
  children.forEach((child, index) => {
    if (child.type === 'element') {
      child.properties = Object.fromEntries(
        Object.entries(child.properties).sort(([a], [b]) => a.localeCompare(b)),
      );
      normaliseChildren(child, preformatted);
      kept.push(child);
      return;
    }
    if (child.type !== 'text' || preformatted) {
      kept.push(child);
      return;
    }
    let value = child.value.replace(/\s+/g, ' ');
    const parentIsBlock = parent.type === 'root' || isBlock(parent as RootContent);
    if ((index === 0 && parentIsBlock) || isBlock(children[index - 1])) value = value.trimStart();
    if ((index === children.length - 1 && parentIsBlock) || isBlock(children[index + 1])) {
      value = value.trimEnd();
    }
    if (value !== '') kept.push({ type: 'text', value });
  });
  parent.children = kept as typeof parent.children;
}

/**
 * A canonical serialisation of an HTML fragment: white space collapsed
 * outside `pre` and trimmed at block boundaries, attributes sorted, and code
 * blocks reduced to their text and language class (highlighting removed).
 */
export function normaliseHtml(html: string): string {
  // White space after a closed block would make the parser reopen formatting
  // elements left unclosed inside it (an empty `<a>` after a paragraph);
  // drop it first, as it carries no content between blocks anyway.
  const tree = parseFragment(html.trim().replace(BLOCK_END_SPACE, '$1'));
  normaliseChildren(tree, false);
  return toHtml(tree);
}
