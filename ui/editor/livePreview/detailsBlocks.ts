/**
 * `details` elements whose parts are separated by blank lines. Markdown ends an HTML block at
 * a blank line, so `<details>`, its summary, a Markdown body and `</details>` arrive as several
 * top-level blocks; the preview shows them as one HTML block from the opening tag to the end
 * of the closing tag that balances it.
 *
 * The pairing is found from each opening block forwards, over the HTML blocks that follow it
 * (other blocks are the body), so an edit far away never changes it and the live preview can
 * cut its units without reading the whole document.
 */
import type { Text } from '@codemirror/state';
import type { SyntaxNode } from '@lezer/common';

/** An HTML tag: a name, then attribute text in which quoted parts may hold angle brackets. */
const TAG = /<(\/?)([a-z][a-z0-9-]*)(?=[\s/>])(?:[^"'<>\r\n]|"[^"\r\n]*"|'[^'\r\n]*')*>/gi;
/** HTML blocks that are not markup to pair: comments and raw-text elements. */
const NOT_VISITED = /^\s*(?:<!--|<(?:script|style|pre|textarea)(?=[\s/>]|$))/i;
const DETAILS_OPENING = /^<details(?=[\s>])/i;

/** How far forward an opening block looks for its closing tag. */
const MAX_BLOCKS = 400;
const MAX_CHARS = 256 * 1024;
/** How far back a unit looks for a `details` block that swallows it. */
const MAX_BLOCKS_BACK = 400;

/** Whether an HTML block opens a `details` element at its very start, over whole lines. */
function opensDetails(doc: Text, node: SyntaxNode): boolean {
  if (node.name !== 'HTMLBlock' || doc.lineAt(node.from).from !== node.from) return false;
  return DETAILS_OPENING.test(doc.sliceString(node.from, Math.min(node.to, node.from + 16)));
}

/**
 * The end of the `details` element that the HTML block `node` opens, when it lies past the
 * block (in a later HTML block, at a line end); otherwise null.
 */
export function detailsEnd(doc: Text, node: SyntaxNode): number | null {
  if (!opensDetails(doc, node)) return null;
  let depth = 0;
  let read = 0;
  let blocks = 0;
  for (let block: SyntaxNode | null = node; block && blocks < MAX_BLOCKS && read < MAX_CHARS; block = block.nextSibling, blocks++) {
    if (block.name !== 'HTMLBlock') continue;
    const text = doc.sliceString(block.from, block.to);
    read += text.length;
    if (NOT_VISITED.test(text)) continue;
    for (const tag of text.matchAll(TAG)) {
      if (tag[2].toLowerCase() !== 'details') continue;
      if (tag[1] === '') {
        depth++;
        continue;
      }
      if (depth === 0) continue;  // a closing tag with nothing open here
      if (--depth > 0) continue;
      const end = block.from + tag.index! + tag[0].length;
      if (block === node || end !== doc.lineAt(end).to) return null;
      return end;
    }
  }
  return null;
}

/**
 * The `details` block (its opening node and end) that covers `node`, a top-level block that
 * is not itself an opening block; null when none does.
 */
export function enclosingDetails(doc: Text, node: SyntaxNode): { node: SyntaxNode; end: number } | null {
  let found: { node: SyntaxNode; end: number } | null = null;
  let back = 0;
  for (let block = node.prevSibling; block && back < MAX_BLOCKS_BACK; block = block.prevSibling, back++) {
    if (!opensDetails(doc, block)) continue;
    const end = detailsEnd(doc, block);
    // The outermost opening block that reaches `node` wins: keep looking further back.
    if (end !== null && end >= node.from) found = { node: block, end };
  }
  return found;
}
