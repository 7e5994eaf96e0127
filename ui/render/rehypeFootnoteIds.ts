/**
 * Repairs footnote anchors after sanitising. remark-rehype already gives
 * footnote ids and their links the "user-content-" prefix; the sanitiser then
 * prefixes every id once more, so links such as "#user-content-fn-1" would
 * point at "user-content-user-content-fn-1" and go nowhere in an exported
 * file. This step takes the second prefix off the footnote machinery's own ids.
 */
import type { Element, Root } from 'hast';

const PREFIX = 'user-content-';
const DOUBLED = PREFIX + PREFIX;

function unprefix(element: Element): void {
  const id = element.properties.id;
  if (typeof id === 'string' && id.startsWith(DOUBLED)) {
    element.properties.id = id.slice(PREFIX.length);
  }
}

function walk(parent: Root | Element, inFootnotes: boolean): void {
  for (const child of parent.children) {
    if (child.type !== 'element') continue;
    const isReference = child.tagName === 'a' && child.properties.dataFootnoteRef !== undefined;
    const isDefinition = inFootnotes && child.tagName === 'li';
    if (isReference || isDefinition) unprefix(child);
    walk(child, inFootnotes || (child.tagName === 'section' && child.properties.dataFootnotes !== undefined));
  }
}

/** Removes the sanitiser's extra prefix from footnote reference and definition ids. */
export function rehypeFootnoteIds() {
  return (tree: Root): void => {
    walk(tree, false);
  };
}
