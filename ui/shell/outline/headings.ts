/**
 * Headings of a Markdown document as the outline, the document links and the table of
 * contents see them: ATX and setext headings outside fenced code and front matter, each
 * with a cleaned text and an anchor unique within the document.
 */
import { frontMatterLineCount, readFrontMatter } from './frontMatterBlock';

/** One heading; `line` is 1-based. */
export interface Heading {
  level: number;
  text: string;
  line: number;
  anchor: string;
}

const ATX = /^(#{1,6})\s+(.+)$/;
const FENCE = /^\s*(`{3,}|~{3,})/;
const SETEXT_ONE = /^=+\s*$/;
const SETEXT_TWO = /^-+\s*$/;

/** A heading's text without closing hashes, emphasis markers, link and image targets. */
export function cleanHeadingText(text: string): string {
  return text
    .replace(/\s+#+\s*$/, '')
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/[*_~`]/g, '')
    .trim();
}

/** The anchor of a cleaned heading text, before duplicates are numbered. */
export function anchorBase(text: string): string {
  const anchor = text
    .toLowerCase()
    .replace(/<[^>]*>/g, '')
    .replace(/[^\p{L}\p{N}\s-]/gu, '')
    .trim()
    .replace(/\s+/g, '-')
    .replace(/-+/g, '-');
  return anchor === '' ? 'section' : anchor;
}

/** The headings of `text` in document order. */
export function extractHeadings(text: string): Heading[] {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  const block = readFrontMatter(text);
  const first = block ? frontMatterLineCount(text, block) : 0;
  const found: Omit<Heading, 'anchor'>[] = [];
  let fence: string | null = null;
  for (let i = first; i < lines.length; i++) {
    const line = lines[i];
    const fenceMark = FENCE.exec(line);
    if (fenceMark) {
      const char = fenceMark[1][0];
      if (fence === null) fence = char;
      else if (fence === char) fence = null;
      continue;
    }
    if (fence !== null) continue;
    const atx = ATX.exec(line);
    if (atx) {
      const cleaned = cleanHeadingText(atx[2]);
      if (cleaned !== '') found.push({ level: atx[1].length, text: cleaned, line: i + 1 });
      continue;
    }
    const next = lines[i + 1]?.trim();
    if (next === undefined || next === '') continue;
    const cleaned = cleanHeadingText(line).trim();
    if (cleaned === '') continue;
    if (SETEXT_ONE.test(next)) found.push({ level: 1, text: cleaned, line: i + 1 });
    else if (SETEXT_TWO.test(next)) found.push({ level: 2, text: cleaned, line: i + 1 });
  }
  const seen = new Map<string, number>();
  return found.map((heading) => {
    const base = anchorBase(heading.text);
    const count = seen.get(base) ?? 0;
    seen.set(base, count + 1);
    return { ...heading, anchor: count === 0 ? base : `${base}-${count}` };
  });
}

/** A Markdown table of contents of `text`: one indented link per heading; empty without headings. */
export function tableOfContents(text: string): string {
  const headings = extractHeadings(text);
  if (headings.length === 0) return '';
  const top = Math.min(...headings.map((h) => h.level));
  return headings.map((h) => `${'  '.repeat(h.level - top)}- [${h.text}](#${h.anchor})`).join('\n');
}

/** The line of the heading whose anchor or text equals `anchor` (URL-decoded when possible). */
export function findHeadingLine(text: string, anchor: string): number | null {
  let wanted = anchor;
  try {
    wanted = decodeURIComponent(anchor);
  } catch {
    // A malformed escape is compared as it stands.
  }
  const hit = extractHeadings(text).find((h) => h.anchor === wanted || h.text === wanted);
  return hit ? hit.line : null;
}

/**
 * The line of the active heading: the last one not after the reference line (the cursor
 * line when it is visible, else the first visible line), or the first heading.
 */
export function activeHeadingLine(
  headings: readonly Heading[],
  cursorLine: number,
  visible: { first: number; last: number },
): number | null {
  if (headings.length === 0) return null;
  const reference = cursorLine >= visible.first && cursorLine <= visible.last ? cursorLine : visible.first;
  let active = headings[0].line;
  for (const heading of headings) {
    if (heading.line > reference) break;
    active = heading.line;
  }
  return active;
}
