/**
 * The units the live preview is built in. The document is cut at its top-level blocks: each
 * block of the syntax tree, taken over its whole lines, is one unit, and every run of blank
 * lines between blocks is one more. A unit's decorations depend only on its own text and tree
 * (and the document-wide tables), so an edit rebuilds the units it touches and keeps the rest,
 * and only the units near the visible part are ever built.
 */
import type { Text } from '@codemirror/state';
import type { SyntaxNode, Tree } from '@lezer/common';

import { detailsEnd, enclosingDetails } from './detailsBlocks';

/**
 * A unit: a top-level block (by its node name), a run of blank lines ("Blank"), or a `details`
 * element spread over several blocks ("Details", with the node of its opening block).
 */
export interface PreviewUnit {
  from: number;
  to: number;
  name: string;
  /** The top-level node, absent for blank runs and front matter. */
  node?: SyntaxNode;
}

/** Name of a unit of blank lines. */
export const BLANK_UNIT = 'Blank';
/** Name of the unit of the front matter. */
export const FRONT_MATTER_UNIT = 'FrontMatter';
/** Name of a unit of a `details` element whose parts are separated by blank lines. */
export const DETAILS_UNIT = 'Details';

/**
 * The units that overlap `from`…`to` (ends included), in order. Units are known only as far
 * as the tree is parsed; `frontMatterEnd` (0 without front matter) makes one unit of the
 * front matter and drops the blocks that end inside it.
 */
export function unitsBetween(doc: Text, tree: Tree, from: number, to: number, frontMatterEnd: number): PreviewUnit[] {
  const parsed = Math.min(tree.length, doc.length);
  const complete = parsed >= doc.length;
  const units: PreviewUnit[] = [];
  const push = (unit: PreviewUnit) => {
    if (unit.to >= from && unit.from <= to) units.push(unit);
  };
  if (frontMatterEnd > 0) push({ from: 0, to: lineEndBefore(doc, frontMatterEnd), name: FRONT_MATTER_UNIT });

  // Start at the last block before `from`: its end is where the blank run before `from` starts.
  const top = tree.topNode;
  let node: SyntaxNode | null = top.childBefore(from) ?? top.firstChild;
  while (node && node.from < frontMatterEnd) node = node.nextSibling;
  // A block inside a `details` element spread over blocks belongs to that element's unit.
  const details = node ? enclosingDetails(doc, node) : null;
  if (details && details.node.from >= frontMatterEnd) node = details.node;
  let blankStart = frontMatterEnd;
  const previous = node?.prevSibling;
  if (previous && previous.from >= frontMatterEnd) blankStart = lineEndAfter(doc, previous.to) + 1;

  for (; node; node = node.nextSibling) {
    if (!complete && node.to >= parsed) return units;
    const start = doc.lineAt(node.from).from;
    if (start > blankStart) push({ from: blankStart, to: start - 1, name: BLANK_UNIT });
    if (start > to) return units;
    const merged = detailsEnd(doc, node);
    if (merged !== null) {
      if (!complete && merged >= parsed) return units;
      push({ from: start, to: merged, name: DETAILS_UNIT, node });
      while (node.nextSibling && node.nextSibling.from < merged) node = node.nextSibling;
      blankStart = merged + 1;
      continue;
    }
    const end = lineEndAfter(doc, node.to);
    push({ from: start, to: end, name: node.name, node });
    blankStart = end + 1;
  }
  if (complete && blankStart <= doc.length) push({ from: blankStart, to: doc.length, name: BLANK_UNIT });
  return units;
}

function lineEndAfter(doc: Text, pos: number): number {
  // A block's range may end just after its last line break; its unit ends on the line before.
  const line = doc.lineAt(pos);
  if (pos === line.from && pos > 0) {
    const previous = doc.lineAt(pos - 1);
    return previous.to;
  }
  return line.to;
}

function lineEndBefore(doc: Text, end: number): number {
  return end > 0 && doc.sliceString(end - 1, end) === '\n' ? end - 1 : end;
}

/** Whether a unit and a range overlap, ends included. */
export function unitTouches(unit: { from: number; to: number }, from: number, to: number): boolean {
  return unit.from <= to && unit.to >= from;
}
