/**
 * The unified chain from Markdown to sanitised body HTML with highlighted code and
 * typeset math. It runs in a background worker as well as in the page, so it imports
 * nothing that needs the page's DOM.
 */
import type { LanguageFn } from 'highlight.js';
import rehypeHighlight from 'rehype-highlight';
import rehypeKatex from 'rehype-katex';
import rehypeRaw from 'rehype-raw';
import rehypeSanitize from 'rehype-sanitize';
import rehypeStringify from 'rehype-stringify';
import remarkFrontmatter, { type Options as FrontmatterOptions } from 'remark-frontmatter';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { CODE_LANGUAGE_ALIASES, CODE_LANGUAGES } from './codeLanguages';
import { exportSanitizeSchema } from './exportSanitizeSchema';
import { rehypeFootnoteIds } from './rehypeFootnoteIds';
import { rehypeMark } from './rehypeMark';

/**
 * YAML front matter: `---` up to the next `---` line; when none follows, up to a `...` line
 * (YAML's own end-of-document marker). The editor's parser recognises the same.
 */
const FRONT_MATTER: FrontmatterOptions = ['yaml', { type: 'yaml', fence: { open: '---', close: '...' } }];

const HIGHLIGHT_OPTIONS = {
  languages: CODE_LANGUAGES as Record<string, LanguageFn>,
  aliases: CODE_LANGUAGE_ALIASES as Record<string, readonly string[]>,
};

/**
 * A new processor for one conversion. The order is deliberate: sanitising
 * comes before KaTeX and highlight.js so their own markup (classes, inline
 * styles, MathML) is never filtered, and the equals-sign mark runs on text
 * the schema already accepted. The footnote step only undoes the doubled id
 * prefix, so footnote links keep working in an exported file.
 */
export function createExportProcessor() {
  return unified()
    .use(remarkParse)
    .use(remarkFrontmatter, FRONT_MATTER)
    .use(remarkGfm)
    .use(remarkMath)
    .use(remarkRehype, { allowDangerousHtml: true })
    .use(rehypeRaw)
    .use(rehypeSanitize, exportSanitizeSchema)
    .use(rehypeFootnoteIds)
    .use(rehypeMark)
    .use(rehypeKatex)
    .use(rehypeHighlight, HIGHLIGHT_OPTIONS)
    .use(rehypeStringify);
}
