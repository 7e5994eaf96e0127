/**
 * The Markdown language of the editor: CommonMark with the GitHub extensions, sub/superscript
 * and emoji; no nested code languages; YAML front matter as the Markdown pipeline reads it; very
 * long lines without inline parsing, nor scanned back over when one is edited; front matter
 * read anew when an edit below it opens or closes it.
 */
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import type { LanguageSupport } from '@codemirror/language';

import { frontMatter, withFrontMatterReuse } from './frontMatter';
import { longLineParagraphs, withLongLineReuse } from './longLines';

/** The language support every editor state is built with. */
export function markdownSupport(): LanguageSupport {
  return withFrontMatterReuse(withLongLineReuse(markdown({ base: markdownLanguage, extensions: [frontMatter, longLineParagraphs] })));
}
