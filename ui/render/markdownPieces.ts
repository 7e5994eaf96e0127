/**
 * Cutting a Markdown document into pieces that convert independently: the joined HTML of
 * the pieces is the HTML of the whole document. A cut goes only where nothing can reach
 * across it; where that is not certain, there is no cut.
 *
 * Link and footnote definitions reach across every cut; `pieceDefinitions` and
 * `footnoteNumbering` carry them to the pieces. What is never cut:
 * - anywhere but a blank line followed by an unindented line (so no list item, block
 *   quote or indented code continues across it), inside front matter, inside a fence of
 *   code or math or an HTML block that runs to its end condition, before a list marker
 *   (a blank line between items keeps one loose list), before a line that would open
 *   front matter, before a line opening with `<` (a fresh HTML parser ignores an end
 *   tag or a declaration that comes before any element; mid-document it does not).
 * These text rules only propose cuts; `verifiedCut` confirms each on the piece's own
 * tree, and a piece that fails is merged with the next.
 */
import type { Parents, Root, RootContent } from 'mdast';
import { frontMatterEnd } from './frontMatterSyntax';

const LINE = /([^\r\n]*)(\r\n|\r|\n|$)/y;
const BLANK = /^[ \t]*$/;
const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,}|\${2,})/;
const LIST_MARKER = /^(?:[-+*]|\d{1,9}[.)])(?:[ \t]|$)/;
const FRONT_MATTER_OPENING = /^\uFEFF?---[ \t]*$/;
/** HTML blocks that end at a marker, not at a blank line, by their start. */
const HTML_BLOCK_ENDS: ReadonlyArray<readonly [RegExp, RegExp]> = [
  [/^ {0,3}<(?:script|pre|style|textarea)(?:[\s>]|$)/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<![A-Za-z]/, />/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
];

/** The offsets at which `markdown` may be cut, by its text alone. */
export function proposedCuts(markdown: string): number[] {
  const cuts: number[] = [];
  let fence: string | undefined;
  let htmlEnd: RegExp | undefined;
  let previousBlank = false;
  for (let at = frontMatterEnd(markdown); at < markdown.length; ) {
    LINE.lastIndex = at;
    const [whole, line] = LINE.exec(markdown)!;
    if (fence !== undefined) {
      if (closesFence(line, fence)) fence = undefined;
    } else if (htmlEnd) {
      if (htmlEnd.test(line)) htmlEnd = undefined;
    } else {
      const blank = BLANK.test(line);
      if (previousBlank && !blank && at > 0 && !/^[ \t<]/.test(line) && !LIST_MARKER.test(line) && !FRONT_MATTER_OPENING.test(line)) {
        cuts.push(at);
      }
      const open = FENCE_OPEN.exec(line);
      if (open) fence = open[1];
      else {
        const html = HTML_BLOCK_ENDS.find(([start]) => start.test(line));
        if (html && !html[1].test(line.slice(line.indexOf('<') + 2))) htmlEnd = html[1];
      }
      previousBlank = blank;
    }
    if (fence !== undefined || htmlEnd) previousBlank = false;
    at += whole.length || 1;
  }
  return cuts;
}

// Raw HTML the pieces may hold: elements the HTML parser treats plainly (no table
// modes, no raw text, no implied ends of list items, headings or paragraphs, no foreign
// content), properly nested; and complete comments, which leave no state behind.
const PLAIN_ELEMENTS = new Set([
  'a', 'abbr', 'b', 'bdi', 'bdo', 'big', 'blockquote', 'center', 'cite', 'code', 'del', 'details', 'dfn', 'div',
  'em', 'figcaption', 'figure', 'font', 'i', 'ins', 'kbd', 'mark', 'q', 's', 'samp', 'section', 'small', 'span',
  'strike', 'strong', 'sub', 'summary', 'sup', 'time', 'tt', 'u', 'var',
]);
const VOID_ELEMENTS = new Set(['br', 'hr', 'img', 'wbr']);
const COMMENT = /<!--(?!>|->)[\s\S]*?-->/g;
const TAG = /<(\/?)([A-Za-z][A-Za-z0-9-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/g;

// Elements the HTML parser reopens after a block ends while they are still open.
const FORMATTING_ELEMENTS = new Set(['a', 'b', 'big', 'code', 'em', 'font', 'i', 's', 'small', 'strike', 'strong', 'tt', 'u']);

/** The element tags of `fragment` (comments left out), or null when it holds any other markup. */
function tagsOf(fragment: string): Array<{ name: string; closing: boolean }> | null {
  const text = fragment.replace(COMMENT, '');
  const tags: Array<{ name: string; closing: boolean }> = [];
  for (const [, closing, rawName, attributes] of text.matchAll(TAG)) {
    const name = rawName.toLowerCase();
    if (VOID_ELEMENTS.has(name) && !closing) continue;
    if (!PLAIN_ELEMENTS.has(name) || (closing && attributes.trim() !== '') || attributes.endsWith('/')) return null;
    tags.push({ name, closing: !!closing });
  }
  return /[<>]/.test(text.replace(TAG, '')) ? null : tags;
}

/** Whether `tags` close, in order, every element they open (only `counted` ones, when given). */
function balanced(tags: ReadonlyArray<{ name: string; closing: boolean }>, counted?: ReadonlySet<string>): boolean {
  const open: string[] = [];
  for (const { name, closing } of tags) {
    if (counted && !counted.has(name)) continue;
    if (!closing) open.push(name);
    else if (open.pop() !== name) return false;
  }
  return open.length === 0;
}

/**
 * Whether the raw HTML of a piece leaves the HTML parser as it found it. `blocks` holds
 * the piece's `html` nodes, in order, grouped by the node that holds them: only plain
 * elements, each closed in order; formatting elements closed within the same block (the
 * parser carries them over into the next one otherwise); complete comments.
 */
export function rawHtmlIsSelfContained(blocks: ReadonlyArray<readonly string[]>): boolean {
  const all: Array<{ name: string; closing: boolean }> = [];
  for (const fragments of blocks) {
    const inBlock: Array<{ name: string; closing: boolean }> = [];
    for (const fragment of fragments) {
      const tags = tagsOf(fragment);
      if (!tags) return false;
      inBlock.push(...tags);
    }
    if (!balanced(inBlock, FORMATTING_ELEMENTS)) return false;
    all.push(...inBlock);
  }
  return balanced(all);
}

/** The `html` nodes of `tree` grouped by the node holding them; null when a table holds any. */
function rawHtmlBlocks(tree: Root): string[][] | null {
  const blocks: string[][] = [];
  let inTable = false;
  const walk = (parent: Parents): boolean => {
    const here = parent.children.flatMap((child) => (child.type === 'html' ? [child.value] : []));
    if (here.length && inTable) return false;
    if (here.length) blocks.push(here);
    for (const child of parent.children) {
      if (!('children' in child)) continue;
      const wasInTable = inTable;
      inTable ||= child.type === 'table';
      const fine = walk(child);
      inTable = wasInTable;
      if (!fine) return false;
    }
    return true;
  };
  return walk(tree) ? blocks : null;
}

/** A fence closing line for the opening `fence` (code or math). */
function closesFence(line: string, fence: string): boolean {
  const close = FENCE_OPEN.exec(line);
  return !!close && close[1][0] === fence[0] && close[1].length >= fence.length && BLANK.test(line.slice(close[0].length));
}

function lastLine(text: string): string {
  const lines = text.split(/\r\n|\r|\n/);
  return lines[lines.length - 1];
}

/** Whether the raw HTML of `tree` leaves the HTML parser as it found it. */
export function rawHtmlClosedIn(tree: Root): boolean {
  const html = rawHtmlBlocks(tree);
  return !!html && rawHtmlIsSelfContained(html);
}

/**
 * Whether the piece `text`, parsed as `tree`, ends where its own blocks end: no fence of
 * code or math and no HTML block runs to the end of the piece unclosed, and its raw HTML
 * is self-contained. The last piece of a document needs no check: nothing follows it.
 */
export function verifiedCut(text: string, tree: Root, isLast: boolean): boolean {
  if (isLast) return true;
  if (!rawHtmlClosedIn(tree)) return false;
  for (const node of tree.children as RootContent[]) {
    if (node.type !== 'code' && node.type !== 'math') continue;
    const source = text.slice(node.position!.start.offset, node.position!.end.offset);
    const open = FENCE_OPEN.exec(source);
    if (!open) continue; // indented code: ends before the blank line that precedes a cut
    const lines = source.split(/\r\n|\r|\n/);
    if (lines.length < 2 || !closesFence(lastLine(source), open[1])) return false;
  }
  return true;
}
