/**
 * YAML front matter for the editor's Markdown parser, recognised exactly where the Markdown
 * pipeline recognises it: a `---` line at the very start of the document, then any lines, up
 * to the first later `---` line, or, when no such line follows, the first `...` line. Trailing
 * spaces and tabs may follow either fence; without a closing fence there is no front matter
 * (the first line is then a thematic break, as in the rendered document).
 *
 * Without this, the closing `---` reads as the underline of a setext heading and the YAML is
 * drawn as a large heading. The block is a `Frontmatter` node with `FrontmatterMark` fences,
 * `FrontmatterKey` keys and `FrontmatterComment` comments, drawn in the code font.
 */
import type { LanguageSupport } from '@codemirror/language';
import { TreeFragment, type Input } from '@lezer/common';
import { tags } from '@lezer/highlight';
import type { BlockContext, Element, MarkdownConfig } from '@lezer/markdown';

import { wrapFragments } from './fragmentFilter';

/** The opening fence, and the closing fences in the order they are looked for. */
const OPENING_FENCE = /^---[ \t]*$/;
const CLOSING_FENCES = [/^---[ \t]*$/, /^\.\.\.[ \t]*$/] as const;

const KEY = /^([ \t]*(?:-[ \t]+)?)((?:"[^"]*"|'[^']*'|[^\s#:"'][^:#]*?))[ \t]*:(?=[ \t]|$)/;
const COMMENT = /^[ \t]*#/;

/** The lines of `input` from `from` on, each with its start offset. */
function* linesFrom(input: Input, from: number): Generator<{ start: number; text: string }> {
  let start = from;
  while (start < input.length) {
    let text = '';
    let at = start;
    let end = -1;
    // A chunk may stop anywhere; collect chunks until the line ends.
    while (at < input.length) {
      const chunk = input.chunk(at);
      const newline = chunk.indexOf('\n');
      if (newline >= 0) {
        text += chunk.slice(0, newline);
        end = at + newline;
        break;
      }
      text += chunk;
      at += chunk.length;
      if (chunk.length === 0) break;
    }
    yield { start, text };
    if (end < 0) return;
    start = end + 1;
  }
}

/** The offset of the closing fence's line for an opening fence line ending at `from`, or -1. */
export function findClosingFence(input: Input, from: number): number {
  // The opening line must end in a line break: a lone `---` is no front matter.
  if (from >= input.length) return -1;
  for (const fence of CLOSING_FENCES) {
    for (const line of linesFrom(input, from + 1)) {
      if (fence.test(line.text)) return line.start;
    }
  }
  return -1;
}

/** The key and comment nodes of one line of YAML starting at `start`. */
function yamlLineElements(cx: BlockContext, text: string, start: number): Element[] {
  if (COMMENT.test(text)) return [cx.elt('FrontmatterComment', start + text.search(/#/), start + text.length)];
  const key = KEY.exec(text);
  if (!key) return [];
  const keyStart = start + key[1].length;
  return [cx.elt('FrontmatterKey', keyStart, keyStart + key[2].length)];
}

/** The parser's input; front matter needs to know whether a closing fence follows. */
function inputOf(cx: BlockContext): Input | null {
  const input = (cx as unknown as { input?: Input }).input;
  return input && typeof input.chunk === 'function' ? input : null;
}

/** The Markdown parser extension; see the module comment. */
export const frontMatter: MarkdownConfig = {
  defineNodes: [
    { name: 'Frontmatter', block: true, style: { 'Frontmatter/...': tags.monospace } },
    { name: 'FrontmatterMark', style: tags.processingInstruction },
    { name: 'FrontmatterKey', style: tags.keyword },
    { name: 'FrontmatterComment', style: tags.comment },
  ],
  parseBlock: [
    {
      name: 'Frontmatter',
      before: 'HorizontalRule',
      parse(cx, line) {
        if (cx.lineStart !== 0 || line.pos !== 0 || !OPENING_FENCE.test(line.text)) return false;
        const input = inputOf(cx);
        if (!input) return false;
        const closing = findClosingFence(input, line.text.length);
        if (closing < 0) return false;
        const children = [cx.elt('FrontmatterMark', 0, 3)];
        while (cx.nextLine() && cx.lineStart < closing) {
          children.push(...yamlLineElements(cx, line.text, cx.lineStart));
        }
        children.push(cx.elt('FrontmatterMark', closing, closing + 3));
        const end = closing + line.text.length;
        cx.nextLine();
        cx.addElement(cx.elt('Frontmatter', 0, end, children));
        return true;
      },
    },
  ],
};

/** Whether the first line of `input` may be an opening fence (read no further than needed). */
function startsWithOpeningFence(input: Input): boolean {
  const head = input.read(0, Math.min(input.length, 256));
  const newline = head.indexOf('\n');
  // Without a line break in the head, a head of dashes and blanks is checked whole later.
  return OPENING_FENCE.test(newline >= 0 ? head.slice(0, newline) : head);
}

/** Where the front matter of `input` ends, or -1 when the text has none. */
function frontMatterEnd(input: Input): number {
  const first = linesFrom(input, 0).next();
  if (first.done || !OPENING_FENCE.test(first.value.text)) return -1;
  const closing = findClosingFence(input, first.value.text.length);
  if (closing < 0) return -1;
  const closingLine = linesFrom(input, closing).next();
  return closingLine.done ? -1 : closing + closingLine.value.text.length;
}

/**
 * Fragments of the previous tree without its first block when that block would now be read
 * differently. Whether the first line opens front matter, and where that ends, depends on
 * lines anywhere below it (a `---` line typed far down closes a `---` first line that was a
 * rule until then), so an edit outside the first block's range can still change it.
 */
export function trimFrontMatterFragments(input: Input, fragments: readonly TreeFragment[]): readonly TreeFragment[] {
  const first = fragments[0];
  if (!first || first.from > 0 || !startsWithOpeningFence(input)) return fragments;
  const oldBlock = first.tree.topNode.firstChild;
  const oldEnd = oldBlock?.name === 'Frontmatter' ? oldBlock.to : -1;
  const newEnd = frontMatterEnd(input);
  if (oldEnd === newEnd) return fragments;
  // Reuse resumes after the longer of the two readings of the first block.
  const cut = Math.max(oldEnd, newEnd, oldBlock ? oldBlock.to : 0) + 1;
  const rest = fragments.slice(1);
  return cut < first.to ? [new TreeFragment(cut, first.to, first.tree, first.offset, true, first.openEnd), ...rest] : rest;
}

/** The Markdown language support with its parser wrapped so that front matter follows edits below it. */
export function withFrontMatterReuse(support: LanguageSupport): LanguageSupport {
  return wrapFragments(support, trimFrontMatterFragments);
}
