/**
 * Decorations made from the syntax tree: each node of a unit is decorated by its name
 * (markers hidden until the cursor enters the construct, headings, quotes and list items
 * styled, constructs replaced by widgets or preview blocks).
 */
import type { SyntaxNode, TreeCursor } from '@lezer/common';

import { headingClass } from '../highlightStyle';
import { listItemLines } from './listLines';
import type { Reveal } from './revealRule';
import { TASK_PATTERN } from './textScans';
import type { UnitBuilder } from './unitBuilder';

/** Builders of the widgets and blocks that replace nodes (the inline widgets and preview blocks). */
export interface NodeWidgets {
  /** Decorates an image node; returns whether it made a preview block. */
  image?(builder: UnitBuilder, node: SyntaxNode): void;
  /** Decorates the inline HTML tags of one unit, in order. */
  inlineHtml?(builder: UnitBuilder, tags: readonly SyntaxNode[]): void;
  /** Decorates an entity (character reference). */
  entity?(builder: UnitBuilder, node: SyntaxNode): void;
  /** Makes a preview block of a block node, when it has one; returns whether its children are done. */
  block?(builder: UnitBuilder, node: SyntaxNode): boolean;
}

const HEADING = /^(?:ATX|Setext)Heading(\d)$/;

function nextIsSpace(builder: UnitBuilder, pos: number): boolean {
  return /[ \t]/.test(builder.doc.sliceString(pos, pos + 1));
}

function decorateHeading(builder: UnitBuilder, node: SyntaxNode, level: number): void {
  const whole: Reveal = { from: node.from, to: node.to };
  builder.lineClass(node.from, `md-heading md-heading-${level}`);
  builder.heading(node.from, node.to, headingClass(level));
  for (const mark of node.getChildren('HeaderMark')) {
    builder.mark(mark.from, mark.to, 'cm-md-heading-mark', 'never');
    if (mark.from === node.from) builder.hide(mark.from, mark.to + (nextIsSpace(builder, mark.to) ? 1 : 0), whole);
    else builder.hide(mark.from - 1, mark.to, whole);
  }
}

function hideChildren(builder: UnitBuilder, node: SyntaxNode, name: string): void {
  const whole: Reveal = { from: node.from, to: node.to };
  for (const mark of node.getChildren(name)) builder.hide(mark.from, mark.to, whole);
}

function decorateLink(builder: UnitBuilder, node: SyntaxNode): void {
  const whole: Reveal = { from: node.from, to: node.to };
  const marks = node.getChildren('LinkMark');
  if (marks.length > 0) builder.hide(marks[0].from, marks[0].to, whole);
  if (marks.length > 1) builder.hide(marks[1].from, node.to, whole);
  builder.mark(node.from, node.to, 'cm-md-link', 'own');
}

function decorateScript(builder: UnitBuilder, node: SyntaxNode, markName: string, className: string): void {
  const marks = node.getChildren(markName);
  if (marks.length < 2) return;
  const whole: Reveal = { from: node.from, to: node.to };
  const first = marks[0];
  const last = marks[marks.length - 1];
  builder.hide(first.from, first.to, whole);
  builder.hide(last.from, last.to, whole);
  builder.mark(first.to, last.from, className, 'own');
}

function decorateTask(builder: UnitBuilder, node: SyntaxNode): void {
  const line = builder.doc.lineAt(node.from);
  const match = TASK_PATTERN.exec(line.text);
  if (!match) return;
  builder.lineClass(line.from, /[xX]/.test(match[2]) ? 'md-task-item md-task-done' : 'md-task-item');
}

/** Decorates one node; returns false when its children are not to be visited. */
function decorateNode(builder: UnitBuilder, node: SyntaxNode, widgets: NodeWidgets, htmlTags: SyntaxNode[]): boolean {
  const name = node.name;
  const heading = HEADING.exec(name);
  if (heading) {
    decorateHeading(builder, node, Number(heading[1]));
    return true;
  }
  switch (name) {
    case 'QuoteMark':
      builder.hide(node.from, node.to + (nextIsSpace(builder, node.to) ? 1 : 0), 'never');
      return false;
    case 'Blockquote': {
      const last = builder.doc.lineAt(node.to).number;
      for (let n = builder.doc.lineAt(node.from).number; n <= last; n++) builder.lineClass(builder.doc.line(n).from, 'md-blockquote');
      return true;
    }
    case 'StrongEmphasis':
    case 'Emphasis':
      hideChildren(builder, node, 'EmphasisMark');
      return true;
    case 'Strikethrough':
      hideChildren(builder, node, 'StrikethroughMark');
      return true;
    case 'InlineCode':
      builder.code.push({ from: node.from, to: node.to });
      hideChildren(builder, node, 'CodeMark');
      return false;
    case 'Subscript':
      decorateScript(builder, node, 'SubscriptMark', 'md-sub');
      return true;
    case 'Superscript':
      decorateScript(builder, node, 'SuperscriptMark', 'md-sup');
      return true;
    case 'Entity':
      widgets.entity?.(builder, node);
      return false;
    case 'HardBreak':
      builder.hide(node.from, node.to - 1, { from: node.from, to: node.to });
      return false;
    case 'ListMark':
    case 'TaskMarker':
      builder.hide(node.from, node.to + (nextIsSpace(builder, node.to) ? 1 : 0), 'never');
      return false;
    case 'Task':
      decorateTask(builder, node);
      return true;
    case 'ListItem':
      listItemLines(builder, node);
      return true;
    case 'Escape':
      builder.hide(node.from, node.from + 1, { from: node.from, to: node.to });
      return false;
    case 'Link':
      if (builder.doc.sliceString(node.from, node.from + 2) === '[^') return false;
      decorateLink(builder, node);
      return true;
    case 'Image':
      widgets.image?.(builder, node);
      return false;
    case 'Autolink':
      hideChildren(builder, node, 'LinkMark');
      builder.mark(node.from, node.to, 'cm-md-link', 'own');
      return false;
    case 'URL':
      if (node.parent?.name === 'Paragraph') builder.mark(node.from, node.to, 'cm-md-link', 'own');
      return false;
    case 'HTMLTag':
      htmlTags.push(node);
      return false;
    case 'FencedCode':
      builder.code.push({ from: node.from, to: node.to });
      return widgets.block?.(builder, node) !== true;
    case 'HTMLBlock':
    case 'CodeBlock':
    case 'HorizontalRule':
    case 'Table':
    case 'LinkReference':
      return widgets.block?.(builder, node) !== true;
    default:
      return true;
  }
}

/** Visits `root` and its descendants in document order. */
function walk(cursor: TreeCursor, visit: (node: SyntaxNode) => boolean): void {
  let depth = 0;
  let descend = visit(cursor.node);
  for (;;) {
    if (descend && cursor.firstChild()) {
      depth++;
      descend = visit(cursor.node);
      continue;
    }
    for (;;) {
      if (depth === 0) return;
      if (cursor.nextSibling()) {
        descend = visit(cursor.node);
        break;
      }
      cursor.parent();
      depth--;
    }
  }
}

/** Decorates a top-level node and everything inside it. */
export function decorateTree(builder: UnitBuilder, root: SyntaxNode, widgets: NodeWidgets): void {
  const htmlTags: SyntaxNode[] = [];
  walk(root.cursor(), (node) => {
    if (builder.html.some((span) => node.to <= span.to && node.from >= span.from)) return false;
    return decorateNode(builder, node, widgets, htmlTags);
  });
  if (htmlTags.length > 0) widgets.inlineHtml?.(builder, htmlTags);
}
