/**
 * Syntax colouring of Markdown, the same in source and preview mode. Headings, links and
 * code get classes so the style sheet can size them; the rest are plain styles that read
 * the theme's colour variables.
 */
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import type { Extension } from '@codemirror/state';
import { tags } from '@lezer/highlight';

/** The class of a heading's text at `level` (1 to 6), which the style sheets size. */
export function headingClass(level: number): string {
  return `cm-md-h${level}`;
}

/** The editor's highlight style. */
export const markdownHighlightStyle = HighlightStyle.define([
  ...[tags.heading1, tags.heading2, tags.heading3, tags.heading4, tags.heading5, tags.heading6].map((tag, i) => ({
    tag,
    class: headingClass(i + 1),
  })),
  { tag: tags.strong, fontWeight: '600' },
  { tag: tags.emphasis, fontStyle: 'italic' },
  { tag: tags.strikethrough, textDecoration: 'line-through' },
  { tag: [tags.link, tags.url], class: 'cm-md-link' },
  { tag: tags.monospace, class: 'cm-md-code' },
  { tag: tags.processingInstruction, color: 'var(--fg-faint)' },
  { tag: tags.comment, color: 'var(--syntax-comment)' },
  { tag: [tags.keyword, tags.bool], color: 'var(--syntax-keyword)' },
  { tag: tags.string, color: 'var(--syntax-string)' },
  { tag: tags.number, color: 'var(--syntax-number)' },
  { tag: tags.typeName, color: 'var(--syntax-type)' },
  { tag: tags.meta, color: 'var(--syntax-meta)' },
  { tag: tags.operator, color: 'var(--syntax-operator)' },
]);

/** Applies `markdownHighlightStyle`. */
export function markdownHighlighting(): Extension {
  return syntaxHighlighting(markdownHighlightStyle);
}
