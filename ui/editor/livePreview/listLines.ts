/**
 * Line decorations of list items: the item's first line carries the list kind (the style
 * sheet draws the bullet, number or task box there); nested items are indented by 24 px a
 * level through custom properties the style sheet reads.
 */
import type { SyntaxNode } from '@lezer/common';

import type { UnitBuilder } from './unitBuilder';

const LIST = new Set(['BulletList', 'OrderedList']);

/** The number of bullet and ordered lists around `item`. */
export function listDepth(item: SyntaxNode): number {
  let depth = 0;
  for (let node = item.parent; node; node = node.parent) if (LIST.has(node.name)) depth++;
  return depth;
}

/** The marker column width of an ordered marker: max(1.35, 0.58 × length + 0.3) em. */
export function orderedMarkerWidth(marker: string): string {
  return `${Math.max(1.35, 0.58 * marker.length + 0.3).toFixed(2)}em`;
}

/** Decorates the lines of a list item (lines of nested items are left to those). */
export function listItemLines(builder: UnitBuilder, item: SyntaxNode): void {
  const doc = builder.doc;
  const list = item.parent?.name;
  const depth = listDepth(item);
  const indent = (depth - 1) * 24;
  const indentStyle =
    depth > 1
      ? `--md-list-marker-left: calc(var(--editor-padding-x) + ${indent}px); ` +
        `padding-left: calc(var(--editor-padding-x) + var(--md-list-marker-width, var(--editor-list-marker-offset)) + ${indent}px);`
      : '';
  let markerStyle = '';
  if (list === 'OrderedList') {
    const mark = item.getChild('ListMark');
    const marker = mark ? doc.sliceString(mark.from, mark.to).replace(/[^0-9.)]/g, '') : '';
    if (marker) markerStyle = `--md-marker: "${marker}"; --md-list-marker-width: ${orderedMarkerWidth(marker)};`;
  }
  const kind = list === 'OrderedList' ? ' md-ordered-list' : list === 'BulletList' ? ' md-bullet-list' : '';

  const nested = new Set<number>();
  for (let child = item.firstChild; child; child = child.nextSibling) {
    if (!LIST.has(child.name)) continue;
    for (let nestedItem = child.firstChild; nestedItem; nestedItem = nestedItem.nextSibling) {
      const last = doc.lineAt(nestedItem.to).number;
      for (let n = doc.lineAt(nestedItem.from).number; n <= last; n++) nested.add(n);
    }
  }

  const first = doc.lineAt(item.from).number;
  const last = doc.lineAt(item.to).number;
  const style = (indentStyle + ' ' + markerStyle).trim() || undefined;
  builder.lineClass(item.from, 'md-list-item' + kind, style);
  for (let n = first + 1; n <= last; n++) {
    if (!nested.has(n)) builder.lineClass(doc.line(n).from, 'md-list-item', style);
  }
}
