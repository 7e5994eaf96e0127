/**
 * Document-wide tables of the live preview: the link reference map and the footnote numbers.
 * Both are read from the text line by line; they change only when a line that defines a
 * reference or holds a footnote mark is edited, which `touchesReferences` and
 * `touchesFootnotes` tell cheaply.
 */

/** A link reference definition's target. */
export interface LinkReference {
  url: string;
  title: string;
}

/** Normalised label → target. */
export type ReferenceMap = ReadonlyMap<string, LinkReference>;

/** Trims a label, collapses runs of white space and lower-cases it. */
export function normalizeLabel(label: string): string {
  return label.trim().replace(/\s+/g, ' ').toLowerCase();
}

const DEFINITION =
  /^ {0,3}\[([^\]\n]+)\]:[ \t]*(<[^>\n]*>|[^\s]+)(?:[ \t]+("[^"\n]*"|'[^'\n]*'|\([^)\n]*\)))?[ \t]*$/gm;

function unquoteTitle(title: string): string {
  return title.length >= 2 && /^["'(]/.test(title) ? title.slice(1, -1) : title;
}

/**
 * The matches of `DEFINITION` in `text`, in order. No match crosses an LF and every one holds
 * "]:", so the pattern runs only over the stretches between LFs that hold "]:": running it from
 * every line start of a large document costs far more than looking for "]:".
 */
function* definitionMatches(text: string): Generator<RegExpMatchArray> {
  for (let at = text.indexOf(']:'); at >= 0; ) {
    const start = text.lastIndexOf('\n', at) + 1;
    const newline = text.indexOf('\n', at);
    const end = newline < 0 ? text.length : newline;
    yield* text.slice(start, end).matchAll(DEFINITION);
    at = text.indexOf(']:', end);
  }
}

/** The link reference map of `text` (the first definition of a label wins; footnotes excluded). */
export function readReferenceMap(text: string): ReferenceMap {
  const map = new Map<string, LinkReference>();
  if (!text.includes(']:')) return map;
  for (const match of definitionMatches(text)) {
    const label = match[1];
    if (label.startsWith('^')) continue;
    const key = normalizeLabel(label);
    if (map.has(key)) continue;
    const rawUrl = match[2];
    const url = rawUrl.startsWith('<') && rawUrl.endsWith('>') ? rawUrl.slice(1, -1) : rawUrl;
    map.set(key, { url, title: match[3] ? unquoteTitle(match[3]) : '' });
  }
  return map;
}

/** A footnote mark `[^label]`. */
export const FOOTNOTE_MARK = /\[\^([^\]\n]+)\]/g;
/** A footnote definition line. */
export const FOOTNOTE_DEFINITION_LINE = /^\s{0,3}\[\^([^\]]+)\]:\s*(.*)$/;

/**
 * Footnote numbers by normalised label: labels referenced outside definition lines first, in
 * text order; then labels only defined, in text order.
 */
export function numberFootnotes(text: string): ReadonlyMap<string, number> {
  const numbers = new Map<string, number>();
  if (!text.includes('[^')) return numbers;
  const definitionsOnly: string[] = [];
  let lineStart = 0;
  let lineIsDefinition = false;
  let lineChecked = -1;
  for (const match of text.matchAll(FOOTNOTE_MARK)) {
    const at = match.index;
    if (at >= lineChecked) {
      lineStart = text.lastIndexOf('\n', at - 1) + 1;
      const end = text.indexOf('\n', at);
      lineChecked = end < 0 ? text.length : end;
      lineIsDefinition = /^\s{0,3}\[\^[^\]]+\]:/.test(text.slice(lineStart, lineChecked));
    }
    const label = normalizeLabel(match[1]);
    if (lineIsDefinition) definitionsOnly.push(label);
    else if (!numbers.has(label)) numbers.set(label, numbers.size + 1);
  }
  for (const label of definitionsOnly) if (!numbers.has(label)) numbers.set(label, numbers.size + 1);
  return numbers;
}

/** Whether text of edited lines could change the reference map. */
export function touchesReferences(lines: string): boolean {
  return lines.includes(']:');
}

/** Whether text of edited lines could change the footnote numbers. */
export function touchesFootnotes(lines: string): boolean {
  return lines.includes('[^');
}

/** Whether two texts define the same link references, in the same order. */
export function sameReferenceLines(before: string, after: string): boolean {
  const definitions = (text: string) => JSON.stringify([...definitionMatches(text)].map((match) => match.slice(1)));
  return definitions(before) === definitions(after);
}

/** Whether two texts hold the same footnote marks, in the same order and kind of line. */
export function sameFootnoteMarks(before: string, after: string): boolean {
  const marks = (text: string) =>
    JSON.stringify(
      text.split('\n').flatMap((line) => {
        const definition = /^\s{0,3}\[\^[^\]]+\]:/.test(line);
        return [...line.matchAll(FOOTNOTE_MARK)].map((match) => `${definition ? 'd' : 'r'}:${normalizeLabel(match[1])}`);
      }),
    );
  return marks(before) === marks(after);
}
