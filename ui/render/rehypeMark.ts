/**
 * The program's highlight mark: text between two pairs of equals signs
 * becomes a `mark` element. Runs on the sanitised tree, so marks are only
 * made from text the schema has already accepted.
 */
import type { Element, ElementContent, Root, RootContent, Text } from 'hast';

const MARK_PATTERN = /==([^=\n]+?)==/g;

// Text inside these elements is literal and never marked.
const UNMARKED_ELEMENTS = new Set(['code', 'pre', 'script', 'style']);

function markText(node: Text): ElementContent[] | undefined {
  const value = node.value;
  const parts: ElementContent[] = [];
  let last = 0;
  for (const match of value.matchAll(MARK_PATTERN)) {
    const start = match.index ?? 0;
    if (start > last) parts.push({ type: 'text', value: value.slice(last, start) });
    parts.push({
      type: 'element',
      tagName: 'mark',
      properties: {},
      children: [{ type: 'text', value: match[1] }],
    });
    last = start + match[0].length;
  }
  if (parts.length === 0) return undefined;
  if (last < value.length) parts.push({ type: 'text', value: value.slice(last) });
  return parts;
}

function markChildren(parent: Root | Element): void {
  const children = parent.children as Array<RootContent | ElementContent>;
  let changed = false;
  const next: Array<RootContent | ElementContent> = [];
  for (const child of children) {
    if (child.type === 'text') {
      // Most text holds no "==": skip the pattern scan for it.
      const marked = child.value.includes('==') ? markText(child) : undefined;
      if (marked) {
        next.push(...marked);
        changed = true;
        continue;
      }
    } else if (child.type === 'element' && !UNMARKED_ELEMENTS.has(child.tagName)) {
      markChildren(child);
    }
    next.push(child);
  }
  if (changed) parent.children = next as typeof parent.children;
}

/**
 * Marks `==text==` in every text node outside `code`, `pre`, `script` and
 * `style`. A mark never spans an element boundary and holds no `=` and no
 * line break.
 */
export function rehypeMark() {
  return (tree: Root): void => {
    markChildren(tree);
  };
}
