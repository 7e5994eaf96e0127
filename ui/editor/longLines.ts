/**
 * Very long lines in the Markdown parse. The inline parse of a paragraph cannot be broken
 * off half-way, and it grows faster than the paragraph (each link looks back over all the
 * inline elements before it), so one paragraph on a line of megabytes would freeze the
 * editor on every keystroke. A line longer than `LONG_LINE_LENGTH` (after its container
 * markers) is therefore a paragraph of its own whose text is not parsed for inline syntax:
 * it is shown as plain text, and re-parsing it after an edit costs one read of the line.
 * Lists and block quotes around it are still recognised.
 */
import type { BlockContext, Line, MarkdownConfig } from '@lezer/markdown';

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
