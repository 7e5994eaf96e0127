/**
 * Which front-matter fences the Markdown parser should look for in one document.
 *
 * YAML front matter is `---` up to the next `---` line; when none follows, up to a
 * `...` line (YAML's own end-of-document marker). The editor's parser recognises the
 * same. The parser's front-matter construct is "concrete": while it is still looking
 * for its closing fence, no line is checked for block quotes or lists, and when the
 * fence never comes those lines stay without them. So the parser is only told about
 * the fence the document actually closes with, and about none when it closes with
 * neither: a document renders the same whether or not an unclosed `---` opens it.
 */
import type { Options as FrontmatterOptions } from 'remark-frontmatter';

const DASHES: FrontmatterOptions = ['yaml'];
const DASHES_THEN_DOTS: FrontmatterOptions = [{ type: 'yaml', fence: { open: '---', close: '...' } }];
/** Both fences, for a processor made without a document to look at. */
export const ANY_FRONT_MATTER: FrontmatterOptions = ['yaml', ...DASHES_THEN_DOTS];

// As the parser reads them: a leading byte-order mark is skipped; the opening fence
// ends its line, trailing spaces and tabs allowed; a closing fence is a whole line.
const OPENING = /^\uFEFF?---[ \t]*(?:\r\n|\r|\n)/;
const LINE = /([^\r\n]*)(?:\r\n|\r|\n|$)/y;
const CLOSING = /^(---|\.\.\.)[ \t]*$/;

/** Where the front matter of `markdown` ends (after its closing fence line), with the fence that closed it. */
function closedFrontMatter(markdown: string): { end: number; fence: string } | null | undefined {
  const opening = OPENING.exec(markdown);
  if (!opening) return undefined;
  let dots: { end: number; fence: string } | null = null;
  for (let at = opening[0].length; at < markdown.length; ) {
    LINE.lastIndex = at;
    const line = LINE.exec(markdown)!;
    at += line[0].length;
    const fence = CLOSING.exec(line[1])?.[1];
    if (fence === '---') return { end: at, fence };
    if (fence === '...' && !dots) dots = { end: at, fence };
  }
  return dots;
}

/**
 * The front-matter option for `markdown`: only the fence that closes its front matter;
 * both when it opens with none (nothing to find); null, for no front matter at all,
 * when it opens one that never closes.
 */
export function frontMatterFences(markdown: string): FrontmatterOptions | null {
  const closed = closedFrontMatter(markdown);
  if (closed === undefined) return ANY_FRONT_MATTER;
  if (closed === null) return null;
  return closed.fence === '---' ? DASHES : DASHES_THEN_DOTS;
}

/** The offset just after the front matter of `markdown`, 0 without one. */
export function frontMatterEnd(markdown: string): number {
  return closedFrontMatter(markdown)?.end ?? 0;
}
