/**
 * Reading the YAML front matter of a Markdown document: the block fenced by two `---`
 * lines at the very start, which the Markdown chain leaves out of the body. Only what the
 * export needs is read (plain top-level keys with a scalar value); it is not a YAML parser.
 */

const LINE_END = /\r\n|\r|\n/g;
const FENCE = /^---[ \t]*$/;

/** The lines between the fences of the front matter of `markdown`, or null without one. */
export function frontMatterLines(markdown: string): string[] | null {
  const opening = /^---[ \t]*(?:\r\n|\r|\n)/.exec(markdown);
  if (!opening) return null;
  const lines: string[] = [];
  let at = opening[0].length;
  for (;;) {
    LINE_END.lastIndex = at;
    const end = LINE_END.exec(markdown);
    const line = markdown.slice(at, end ? end.index : markdown.length);
    if (FENCE.test(line)) return lines;
    if (!end) return null;
    lines.push(line);
    at = end.index + end[0].length;
  }
}

/** Removes one pair of matching quotes around a scalar. */
function unquote(value: string): string {
  const quoted = /^(["'])(.*)\1$/.exec(value);
  return quoted ? quoted[2] : value;
}

/**
 * The value of the top-level key `key` in the front matter of `markdown`: unquoted, without
 * a trailing comment, trimmed; null when there is no front matter, no such key or no value.
 */
export function frontMatterValue(markdown: string, key: string): string | null {
  const lines = frontMatterLines(markdown);
  if (!lines) return null;
  for (const line of lines) {
    const colon = line.indexOf(':');
    if (colon < 0 || line.slice(0, colon).trimEnd() !== key) continue;
    const value = unquote(line.slice(colon + 1).replace(/(?:^|[ \t])#.*$/, '').trim());
    return value === '' ? null : value;
  }
  return null;
}
