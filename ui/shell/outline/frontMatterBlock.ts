/**
 * The small front-matter reader of the outline: where a YAML metadata block at the start of
 * a document ends, its raw lines and its plain `key: value` pairs.
 */

/** A front-matter block; `to` is the offset just after its closing line and line break. */
export interface FrontMatterBlock {
  from: 0;
  to: number;
  raw: string;
  data: Record<string, string>;
}

/** How far into the text a closing line is looked for. */
const SCAN_LIMIT = 8192;
const KEY_LINE = /^([A-Za-z0-9_.-]+)\s*:\s*(.*)$/;

function unquote(value: string): string {
  return value.trim().replace(/^["']/, '').replace(/["']$/, '');
}

/** The block at the start of `text`, or null. A block needs a key and a closing line. */
export function readFrontMatter(text: string): FrontMatterBlock | null {
  if (!text.startsWith('---')) return null;
  const firstBreak = text.indexOf('\n');
  const firstLine = (firstBreak < 0 ? text : text.slice(0, firstBreak)).replace(/\r$/, '').trim();
  if (firstLine !== '---' || firstBreak < 0) return null;
  const limit = Math.min(SCAN_LIMIT, text.length);
  const raw: string[] = [];
  const data: Record<string, string> = {};
  let keys = 0;
  let start = firstBreak + 1;
  while (start < limit) {
    const end = text.indexOf('\n', start);
    const line = (end < 0 ? text.slice(start) : text.slice(start, end)).replace(/\r$/, '');
    const next = end < 0 ? text.length : end + 1;
    const marker = line.trim();
    if (marker === '---' || marker === '...') {
      return keys === 0 ? null : { from: 0, to: next, raw: raw.join('\n'), data };
    }
    raw.push(line);
    const pair = KEY_LINE.exec(line);
    if (pair) {
      data[pair[1]] = unquote(pair[2]);
      keys++;
    }
    start = next;
  }
  return null;
}

/** The number of lines the block occupies. */
export function frontMatterLineCount(text: string, block: FrontMatterBlock): number {
  const body = text.slice(0, block.to);
  const breaks = body.split('\n').length - 1;
  return breaks + (body.endsWith('\n') ? 0 : 1);
}
