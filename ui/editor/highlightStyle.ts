/**
 * Syntax colouring of Markdown, the same in source and preview mode. Headings, links and
 * code get classes so the style sheet can size them; the rest are plain styles that read
 * the theme's colour variables.
 */
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import type { Extension } from '@codemirror/state';
import { tags } from '@lezer/highlight';

/** The editor's highlight style. */
export const markdownHighlightStyle = HighlightStyle.define([
  { tag: tags.heading1, class: 'cm-md-h1' },
  { tag: tags.heading2, class: 'cm-md-h2' },
  { tag: tags.heading3, class: 'cm-md-h3' },
  { tag: tags.heading4, class: 'cm-md-h4' },
  { tag: tags.heading5, class: 'cm-md-h5' },
  { tag: tags.heading6, class: 'cm-md-h6' },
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
