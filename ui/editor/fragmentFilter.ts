/**
 * A language whose parser hands each parse a filtered list of the previous tree's fragments.
 * Some readings of the Markdown parser extensions depend on text outside the range the parser
 * re-reads after an edit (or re-reading them costs more than their reuse saves); the filters
 * decide which parts of the previous tree may be taken over.
 */
import { Language, LanguageSupport } from '@codemirror/language';
import { Parser, type Input, type PartialParse, type TreeFragment } from '@lezer/common';

/** Decides which fragments of the previous tree a parse of `input` may reuse. */
export type FragmentFilter = (input: Input, fragments: readonly TreeFragment[]) => readonly TreeFragment[];

class FilteringParser extends Parser {
  constructor(
    private readonly inner: Parser,
    private readonly filter: FragmentFilter,
  ) {
    super();
  }

  createParse(input: Input, fragments: readonly TreeFragment[], ranges: readonly { from: number; to: number }[]): PartialParse {
    return this.inner.createParse(input, fragments.length ? this.filter(input, fragments) : fragments, ranges);
  }
}

/** `support` with its parser's fragments passed through `filter` first. */
export function wrapFragments(support: LanguageSupport, filter: FragmentFilter): LanguageSupport {
  const parser = new FilteringParser(support.language.parser, filter);
  return new LanguageSupport(new Language(support.language.data, parser, [], support.language.name), support.support);
}
