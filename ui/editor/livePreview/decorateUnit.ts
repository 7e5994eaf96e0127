/**
 * The decorations of one unit, from its tree and its text. A pure function of the document,
 * the tree and the document-wide tables: the live-preview field calls it for the units it
 * builds, and a full build is the same call for every unit.
 */
import type { Text } from '@codemirror/state';
import type { Tree } from '@lezer/common';

import { decorateTree, type NodeWidgets } from './nodeDecorations';
import { BLANK_UNIT, DETAILS_UNIT, FRONT_MATTER_UNIT, unitsBetween, type PreviewUnit } from './previewUnits';
import { scanUnitText, type ScanWidgets } from './textScans';
import { UnitBuilder, type PreviewTables, type UnitDecorations } from './unitBuilder';

/** Builders of every widget and block the live preview makes. */
export interface PreviewWidgets extends NodeWidgets, ScanWidgets {
  /** The front matter block. */
  frontMatter?(builder: UnitBuilder, from: number, to: number, raw: string): void;
  /** An HTML block over `from`…`to` (a `details` element spread over several blocks). */
  htmlBlock?(builder: UnitBuilder, from: number, to: number): void;
}

/** The decorations of `unit`. */
export function decorateUnit(doc: Text, unit: PreviewUnit, tables: PreviewTables, widgets: PreviewWidgets): UnitDecorations {
  const builder = new UnitBuilder(doc, tables);
  if (unit.name === FRONT_MATTER_UNIT) {
    if (tables.frontMatter && builder.coversWholeLines(unit.from, unit.to)) {
      widgets.frontMatter?.(builder, unit.from, unit.to, tables.frontMatter.raw);
    }
    return builder;
  }
  if (unit.name === DETAILS_UNIT) {
    // Its body is Markdown rendered inside the HTML block, not decorated in place.
    builder.html.push({ from: unit.from, to: unit.to });
    widgets.htmlBlock?.(builder, unit.from, unit.to);
  } else if (unit.name !== BLANK_UNIT && unit.node) {
    decorateTree(builder, unit.node, widgets);
  }
  scanUnitText(builder, unit.from, unit.to, widgets);
  return builder;
}

/** The decorations of every unit of a fully parsed document (the reference for the incremental build). */
export function decorateDocument(doc: Text, tree: Tree, tables: PreviewTables, widgets: PreviewWidgets): UnitDecorations {
  const all: UnitDecorations = { statics: [], lines: [], blocks: [] };
  const frontMatterEnd = tables.frontMatter?.to ?? 0;
  for (const unit of unitsBetween(doc, tree, 0, doc.length, frontMatterEnd)) {
    const built = decorateUnit(doc, unit, tables, widgets);
    all.statics.push(...built.statics);
    all.lines.push(...built.lines);
    all.blocks.push(...built.blocks);
  }
  return all;
}
