/**
 * A table cell's Markdown shown in the table block: rendered for display, turned into the plain
 * text a focused cell edits (and back), and the per-cell alignment marker.
 */
import { scanMath } from '../livePreview/textScans';
import type { TableAlign } from './tableModel';

const ALIGN_MARKER = /^<!--marlune-align:(left|center|right)-->\s*/;
const CODE_SPAN = /(`[^`]+`)/;
const BREAK = /<br\s*\/?>/gi;
const UNSAFE_URL = /^(?:javascript|data|vbscript):/i;

/** The cell's own alignment from its marker, or null. */
export function cellAlign(markdown: string): TableAlign | null {
  const match = ALIGN_MARKER.exec(markdown);
  return match ? (match[1] as TableAlign) : null;
}

/** The cell's Markdown without its alignment marker. */
export function withoutMarker(markdown: string): string {
  return markdown.replace(ALIGN_MARKER, '');
}

/** The cell's Markdown with `align` as its own alignment (null: none). */
export function withAlign(markdown: string, align: TableAlign | null): string {
  const text = withoutMarker(markdown);
  return align ? `<!--marlune-align:${align}-->${text}` : text;
}

/** Applies `change` to the parts of `text` outside inline code spans. */
function outsideCode(text: string, change: (part: string) => string): string {
  return text
    .split(CODE_SPAN)
    .map((part, i) => (i % 2 === 1 ? part : change(part)))
    .join('');
}

/** The text a focused cell edits: each `<br>` outside inline code is a line break. */
export function editableText(markdown: string): string {
  return outsideCode(markdown, (part) => part.replace(BREAK, '\n'));
}

const escapeHtml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function renderText(part: string): string {
  let html = escapeHtml(part.replace(/\0/g, '\uFFFD'))
    .replace(/&lt;br\s*\/?&gt;/gi, '<br>')
    .replace(/\r\n|\r|\n/g, '<br>');
  html = html.replace(/\[([^\]]*)\]\(([^)\s]+)\)/g, (_all, text: string, url: string) =>
    UNSAFE_URL.test(url) || url.includes('<') ? text : `<a class="md-table-link" data-href="${url}">${text}</a>`,
  );
  return html
    .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
    .replace(/__([^_]+)__/g, '<strong>$1</strong>')
    .replace(/(^|[^*])\*([^*]+)\*/g, '$1<em>$2</em>')
    .replace(/(^|[^_\w])_([^_]+)_/g, '$1<em>$2</em>')
    .replace(/~~([^~]+)~~/g, '<del>$1</del>')
    .replace(/==([^=]+)==/g, '<mark>$1</mark>');
}

/** The class of a cell's inline formula; `renderCellMath` typesets it from its `data-tex`. */
export const CELL_MATH_CLASS = 'md-table-math';

/** `part` with its inline formulas as placeholders showing their source and the rest rendered. */
function renderTextAndMath(part: string): string {
  if (!part.includes('$')) return renderText(part);
  let html = '';
  let at = 0;
  for (const math of scanMath(part)) {
    if (math.block) continue;
    html += renderText(part.slice(at, math.from));
    const source = part.slice(math.from, math.to);
    html += `<span class="${CELL_MATH_CLASS}" data-tex="${escapeHtml(math.tex)}">${escapeHtml(source)}</span>`;
    at = math.to;
  }
  return html + renderText(part.slice(at));
}

/** The HTML a cell shows when it does not have focus; everything but the few formats is escaped. */
export function renderCell(markdown: string): string {
  return withoutMarker(markdown)
    .split(CODE_SPAN)
    .map((part, i) => (i % 2 === 1 ? `<code>${escapeHtml(part.slice(1, -1))}</code>` : renderTextAndMath(part)))
    .join('');
}
