/**
 * Very long lines in the Markdown parse. The inline parse of a paragraph cannot be broken
 * off half-way, and it grows faster than the paragraph (each link looks back over all the
 * inline elements before it), so one paragraph on a line of megabytes would freeze the
 * editor on every keystroke. A line longer than `LONG_LINE_LENGTH` (after its container
 * markers) is therefore a paragraph of its own whose text is not parsed for inline syntax:
 * it is shown as plain text, and re-parsing it after an edit costs one read of the line.
 * Lists and block quotes around it are still recognised.
 */
import type { LanguageSupport } from '@codemirror/language';
import { TreeFragment, type SyntaxNode, type Tree } from '@lezer/common';
import type { BlockContext, Line, MarkdownConfig } from '@lezer/markdown';

import { wrapFragments } from './fragmentFilter';

/** Lines with more characters than this after their container markers are not parsed for inline syntax. */
export const LONG_LINE_LENGTH = 10_000;

function isLongLine(line: Line): boolean {
  return line.text.length - line.pos > LONG_LINE_LENGTH;
}

function parseLongLine(cx: BlockContext, line: Line): boolean {
  if (!isLongLine(line)) return false;
  cx.addElement(cx.elt('Paragraph', cx.lineStart + line.pos, cx.lineStart + line.text.length));
  cx.nextLine();
  return true;
}

/**
 * The parser extension: a long line ends the paragraph before it and becomes a paragraph
 * without inline content. Runs after the container and code-block parsers, so a long line
 * in a list item or a code block stays in it; before headings and HTML blocks, whose
 * content would be parsed whole too.
 */
export const longLineParagraphs: MarkdownConfig = {
  parseBlock: [
    {
      name: 'LongLine',
      before: 'ATXHeading',
      parse: parseLongLine,
      endLeaf: (_cx, line) => isLongLine(line),
    },
  ],
};

/**
 * Fragments of the previous tree that end inside a long line, cut back to the line's start.
 * A fragment that ends at an edit is scanned backwards from its end to the last blank line
 * before it, so an edit in the middle of a long line would read megabytes back, on every
 * keystroke. The long line is re-read after an edit anyway; from its start the scan stops at
 * once. Only the reuse of the edited line itself is given up.
 */
export function trimLongLineFragments(fragments: readonly TreeFragment[]): readonly TreeFragment[] {
  let trimmed: TreeFragment[] | null = null;
  fragments.forEach((fragment, index) => {
    if (!fragment.openEnd) return;
    const paragraph = longParagraphAtEnd(fragment.tree, fragment.to + fragment.offset);
    if (!paragraph) return;
    const to = paragraph.from - fragment.offset;
    if (to >= fragment.to) return;
    trimmed ??= [...fragments];
    trimmed[index] = new TreeFragment(fragment.from, to, fragment.tree, fragment.offset, fragment.openStart, true);
  });
  return trimmed ? (trimmed as TreeFragment[]).filter((f) => f.to > f.from) : fragments;
}

/**
 * The long paragraph that `pos` is in, or whose line break it follows (a fragment may end at the
 * end of the text as far as it was parsed). After a blank line the scan back stops at once.
 */
function longParagraphAtEnd(tree: Tree, pos: number): SyntaxNode | null {
  for (const at of [pos, pos - 1]) {
    if (at < 0) break;
    for (let node: SyntaxNode | null = tree.resolveInner(at, -1); node; node = node.parent) {
      if (node.name === 'Paragraph' && node.to - node.from > LONG_LINE_LENGTH) return node;
    }
  }
  return null;
}

/** The Markdown language support with its parser wrapped so that edits in long lines stay cheap. */
export function withLongLineReuse(support: LanguageSupport): LanguageSupport {
  return wrapFragments(support, (_input, fragments) => trimLongLineFragments(fragments));
}
