/**
 * Collects the decorations of one unit: marks and replacements (`statics`), line decorations
 * (`lines`) and the ranges of preview blocks, plus the ranges that count as code or HTML
 * blocks for the text scans.
 */
import type { Range, Text } from '@codemirror/state';
import { Decoration, type WidgetType } from '@codemirror/view';

import type { FrontMatter } from './frontMatter';
import type { ReferenceMap } from './references';
import { hideRange, markRange, revealSpec, type Reveal } from './revealRule';

/** Translates a locale key with its parameters. */
export type Translate = (key: string, params?: Record<string, string | number>) => string;

/** What the builder needs from outside the unit. */
export interface PreviewTables {
  frontMatter: FrontMatter | null;
  references: ReferenceMap;
  footnotes: ReadonlyMap<string, number>;
  /** The document's file path (images and links resolve against its folder). */
  filePath: string | null;
  /** Translates a locale key. */
  t: Translate;
}

/** The decorations of a unit. */
export interface UnitDecorations {
  statics: Range<Decoration>[];
  lines: Range<Decoration>[];
  blocks: { from: number; to: number }[];
}

/** A range of the document. */
export interface Span {
  from: number;
  to: number;
}

function overlaps(spans: readonly Span[], from: number, to: number): boolean {
  return spans.some((span) => span.from < to && from < span.to);
}

/** Gathers a unit's decorations while its constructs are visited. */
export class UnitBuilder implements UnitDecorations {
  readonly statics: Range<Decoration>[] = [];
  readonly lines: Range<Decoration>[] = [];
  readonly blocks: Span[] = [];
  /** Fenced code blocks and inline code spans. */
  readonly code: Span[] = [];
  /** HTML preview blocks. */
  readonly html: Span[] = [];

  constructor(
    readonly doc: Text,
    readonly tables: PreviewTables,
  ) {}

  /** Hides `from`…`to` (nothing for an empty range). */
  hide(from: number, to: number, reveal: Reveal): void {
    if (to > from) this.statics.push(hideRange(from, to, reveal));
  }

  /** Marks `from`…`to` with `className`. */
  mark(from: number, to: number, className: string, reveal: Reveal, attributes?: Record<string, string>): void {
    if (to > from) this.statics.push(markRange(from, to, className, reveal, attributes));
  }

  /** Headings of this unit with the class of their text. */
  private readonly headings: (Span & { className: string })[] = [];

  /**
   * Records a heading whose text has `className` (the highlight style's, which sizes it).
   * The highlighter's marks take precedence over the preview's, so they do not wrap the
   * preview's inline widgets: a widget in a heading gets the class from a mark of its own.
   */
  heading(from: number, to: number, className: string): void {
    this.headings.push({ from, to, className });
  }

  /** Replaces `from`…`to` by an inline widget. */
  inlineWidget(from: number, to: number, widget: WidgetType, reveal: Reveal): void {
    const spec = revealSpec(from, reveal);
    this.statics.push(Decoration.replace({ widget, ...spec }).range(from, to));
    const heading = this.headings.find((h) => h.from <= from && to <= h.to);
    // Inclusive at both ends, so the mark opens before the widget and wraps it; shown and
    // revealed with it, so the source text under the cursor is not sized twice.
    if (heading) {
      this.statics.push(Decoration.mark({ class: heading.className, inclusive: true, ...spec }).range(from, to));
    }
  }

  /** Makes `from`…`to` (whole lines) a preview block shown by `widget`. */
  block(from: number, to: number, widget: WidgetType): void {
    this.statics.push(Decoration.replace({ widget, block: true, ...revealSpec(from, 'never') }).range(from, to));
    this.blocks.push({ from, to });
  }

  /** Drops the marks and replacements made so far that overlap `from`…`to`. */
  dropStatics(from: number, to: number): void {
    const kept = this.statics.filter((range) => range.to <= from || range.from >= to);
    this.statics.splice(0, this.statics.length, ...kept);
  }

  /** Gives the line at `pos` a class and optionally a style. */
  lineClass(pos: number, className: string, style?: string): void {
    const attributes: Record<string, string> = { class: className };
    if (style) attributes.style = style;
    this.lines.push(Decoration.line({ attributes }).range(this.doc.lineAt(pos).from));
  }

  /** Whether a range overlaps code or an HTML preview block (the text scans skip those). */
  excluded(from: number, to: number): boolean {
    return overlaps(this.code, from, to) || overlaps(this.html, from, to);
  }

  /** Whether a range covers whole lines. */
  coversWholeLines(from: number, to: number): boolean {
    return this.doc.lineAt(from).from === from && this.doc.lineAt(to).to === to;
  }

  /** Whether a range lies inside a preview block of this unit. */
  insideBlock(from: number, to: number): boolean {
    return this.blocks.some((block) => block.from <= from && to <= block.to);
  }
}
