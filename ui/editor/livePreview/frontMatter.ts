/**
 * The YAML block that may open a document: "---" on the first line, at least one key, and a
 * closing "---" or "..." line that starts within the first 8192 characters.
 */

/** Where the front matter reader stops looking for the closing line. */
export const FRONT_MATTER_SCAN_LIMIT = 8192;

/** A front matter block. */
export interface FrontMatter {
  /** Always 0. */
  from: number;
  /** Just after the closing line and its line break. */
  to: number;
  /** The lines between the markers, joined by line breaks. */
  raw: string;
}

const KEY_LINE = /^[A-Za-z0-9_.-]+ *: *.*$/;

/** The front matter at the start of `text`, or null. Only the first 8192 characters matter. */
export function readFrontMatter(text: string): FrontMatter | null {
  if (!text.startsWith('---')) return null;
  const firstBreak = text.indexOf('\n');
  const first = (firstBreak < 0 ? text : text.slice(0, firstBreak)).replace(/\r$/, '').trim();
  if (first !== '---' || firstBreak < 0) return null;
  const limit = Math.min(text.length, FRONT_MATTER_SCAN_LIMIT);
  const lines: string[] = [];
  let hasKey = false;
  let start = firstBreak + 1;
  while (start < limit) {
    const lineBreak = text.indexOf('\n', start);
    const end = lineBreak < 0 ? text.length : lineBreak;
    const line = text.slice(start, end).replace(/\r$/, '');
    const trimmed = line.trim();
    if (trimmed === '---' || trimmed === '...') {
      return hasKey ? { from: 0, to: lineBreak < 0 ? end : end + 1, raw: lines.join('\n') } : null;
    }
    lines.push(line);
    if (KEY_LINE.test(line)) hasKey = true;
    if (lineBreak < 0) break;
    start = lineBreak + 1;
  }
  return null;
}
