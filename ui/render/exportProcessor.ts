/**
 * The unified chain from Markdown to sanitised body HTML with highlighted code and
 * typeset math. It runs in a background worker as well as in the page, so it imports
 * nothing that needs the page's DOM.
 */
import type { LanguageFn } from 'highlight.js';
import rehypeHighlight from 'rehype-highlight';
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
import { FOOTNOTE_NUMBERING_HANDLERS } from './footnoteNumbering';
import { ANY_FRONT_MATTER, frontMatterFences } from './frontMatterSyntax';
import { rehypeFootnoteIds } from './rehypeFootnoteIds';
import { rehypeMark } from './rehypeMark';
import { rehypeMath } from './rehypeMath';

const HIGHLIGHT_OPTIONS = {
  languages: CODE_LANGUAGES as Record<string, LanguageFn>,
  aliases: CODE_LANGUAGE_ALIASES as Record<string, readonly string[]>,
};

/**
 * A new processor for one conversion. The order is deliberate: sanitising
 * comes before KaTeX and highlight.js so their own markup (classes, inline
 * styles, MathML) is never filtered, and the equals-sign mark runs on text
 * the schema already accepted. The footnote step only undoes the doubled id
 * prefix, so footnote links keep working in an exported file. Given the
 * `markdown` it will convert, the processor looks only for the front matter
 * that document can hold (see `frontMatterFences`).
 */
export function createExportProcessor(markdown?: string) {
  return processorWith(markdown === undefined ? ANY_FRONT_MATTER : frontMatterFences(markdown));
}

function processorWith(frontMatter: FrontmatterOptions | null) {
  return unified()
    .use(remarkParse)
    .use(frontMatter ? [[remarkFrontmatter, frontMatter]] : [])
    .use(remarkGfm)
    .use(remarkMath)
    .use(remarkRehype, { allowDangerousHtml: true, handlers: FOOTNOTE_NUMBERING_HANDLERS })
    .use(rehypeRaw)
    .use(rehypeSanitize, exportSanitizeSchema)
    .use(rehypeFootnoteIds)
    .use(rehypeMark)
    .use(rehypeMath)
    .use(rehypeHighlight, HIGHLIGHT_OPTIONS)
    .use(rehypeStringify);
}

type ExportProcessor = ReturnType<typeof processorWith>;
const sharedProcessors = new Map<FrontmatterOptions | null, ExportProcessor>();

/**
 * A processor for `markdown`, made once and shared by every conversion that needs the
 * same front-matter fences (there are four): making one costs more than converting a
 * short piece of a document.
 */
export function exportProcessorFor(markdown: string): ExportProcessor {
  const frontMatter = frontMatterFences(markdown);
  let processor = sharedProcessors.get(frontMatter);
  if (!processor) {
    processor = processorWith(frontMatter).freeze();
    sharedProcessors.set(frontMatter, processor);
  }
  return processor;
}

/** The sanitised body HTML of `markdown` (diagrams not yet drawn). */
export async function convertToBodyHtml(markdown: string): Promise<string> {
  return String(await exportProcessorFor(markdown).process(markdown));
}
