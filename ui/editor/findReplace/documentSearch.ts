/**
 * Matching a query in one document: the pattern built from the query and its options, the
 * matches line by line (what the find list shows), and Replace all over the whole text.
 */

/** The options of a search. */
export interface SearchOptions {
  matchCase: boolean;
  regex: boolean;
}

/** One search: the text, the query and the options. Results belong to the request object they answer. */
export interface SearchRequest extends SearchOptions {
  text: string;
  query: string;
}

/** One match, with its line for the list. */
export interface SearchMatch {
  /** Offsets in the document text. */
  from: number;
  to: number;
  /** 1-based line number. */
  line: number;
  /** The whole line. */
  lineText: string;
  /** The match's offsets within the line. */
  lineStart: number;
  lineEnd: number;
}

/** `query` with every character that means something in a regular expression escaped. */
export function escapeQuery(query: string): string {
  return query.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** The global pattern of a query, or null when it does not compile (only possible with `regex`). */
export function searchPattern(query: string, { matchCase, regex }: SearchOptions): RegExp | null {
  try {
    return new RegExp(regex ? query : escapeQuery(query), matchCase ? 'g' : 'gi');
  } catch {
    return null;
  }
}

/** Receives one match: its offsets in the text, its 1-based line and the offset where that line starts. */
type MatchVisitor = (from: number, to: number, line: number, lineOffset: number) => void;

/**
 * Visits every match of the request, line by line: matches never span a line break, and `^`
 * and `$` stand at a line's start and end. An empty match moves the search on by one character.
 */
export function scanMatches({ text, query, matchCase, regex }: SearchRequest, visit: MatchVisitor): void {
  if (!query) return;
  const pattern = searchPattern(query, { matchCase, regex });
  if (!pattern) return;
  let lineOffset = 0;
  for (let line = 1; ; line++) {
    const end = text.indexOf('\n', lineOffset);
    const lineText = end < 0 ? text.slice(lineOffset) : text.slice(lineOffset, end);
    pattern.lastIndex = 0;
    for (let found = pattern.exec(lineText); found; found = pattern.exec(lineText)) {
      const start = found.index;
      const stop = start + found[0].length;
      visit(lineOffset + start, lineOffset + stop, line, lineOffset);
      if (stop === start) {
        if (start >= lineText.length) break;
        pattern.lastIndex = start + 1;
      }
    }
    if (end < 0) return;
    lineOffset = end + 1;
  }
}

/** The match record of a match found by `scanMatches`. */
export function matchRecord(text: string, from: number, to: number, line: number, lineOffset: number): SearchMatch {
  const end = text.indexOf('\n', lineOffset);
  const lineText = end < 0 ? text.slice(lineOffset) : text.slice(lineOffset, end);
  return { from, to, line, lineText, lineStart: from - lineOffset, lineEnd: to - lineOffset };
}

/** Every match of the request as records, in order. */
export function findMatches(request: SearchRequest): SearchMatch[] {
  const matches: SearchMatch[] = [];
  scanMatches(request, (from, to, line, lineOffset) => matches.push(matchRecord(request.text, from, to, line, lineOffset)));
  return matches;
}

/** Integers a packed match takes: from, to, line, line offset. */
const PACKED = 4;

/**
 * Every match of the request packed four integers a match, as the worker sends them: a
 * transferable buffer costs the page nothing to receive, however many matches there are.
 */
export function packMatches(request: SearchRequest): Int32Array {
  let packed = new Int32Array(PACKED * 1024);
  let count = 0;
  scanMatches(request, (from, to, line, lineOffset) => {
    if ((count + 1) * PACKED > packed.length) {
      const grown = new Int32Array(packed.length * 2);
      grown.set(packed);
      packed = grown;
    }
    packed.set([from, to, line, lineOffset], count * PACKED);
    count++;
  });
  return packed.slice(0, count * PACKED);
}

/** The matches of one text, packed; records are made only for the matches asked for. */
export class MatchList {
  constructor(
    private readonly text: string,
    private readonly packed: Int32Array,
  ) {}

  /** The number of matches. */
  get length(): number {
    return this.packed.length / PACKED;
  }

  /** The record of match `index` (0-based). */
  at(index: number): SearchMatch {
    const [from, to, line, lineOffset] = this.packed.subarray(index * PACKED, index * PACKED + PACKED);
    return matchRecord(this.text, from, to, line, lineOffset);
  }

  /** The records of matches `start` to `end` (exclusive). */
  slice(start: number, end: number): SearchMatch[] {
    const records: SearchMatch[] = [];
    for (let i = Math.max(0, start); i < Math.min(end, this.length); i++) records.push(this.at(i));
    return records;
  }
}

/**
 * The text with every match of the query replaced by `replacement` taken literally. This pass
 * runs over the whole text: `^` and `$` stand at its start and end, and a pattern may cross a
 * line break. A pattern that does not compile replaces nothing.
 */
export function replaceAllMatches(text: string, query: string, replacement: string, options: SearchOptions): string {
  if (!query) return text;
  const pattern = searchPattern(query, options);
  if (!pattern) return text;
  // "$" doubled reads as one literal "$": no group references, and no call per match.
  return text.replace(pattern, replacement.replace(/\$/g, '$$$$'));
}

/** The text with one match replaced by `replacement`. */
export function replaceMatch(text: string, match: Pick<SearchMatch, 'from' | 'to'>, replacement: string): string {
  return text.slice(0, match.from) + replacement + text.slice(match.to);
}

/** How much of a line the list shows around a match. */
export const SNIPPET_BEFORE = 40;
export const SNIPPET_AFTER = 60;

/** A match's line shortened around it: the text before, the match, the text after. */
export function matchSnippet({ lineText, lineStart, lineEnd }: SearchMatch): { before: string; match: string; after: string } {
  const before = lineText.slice(0, lineStart);
  const after = lineText.slice(lineEnd);
  return {
    before: before.length > SNIPPET_BEFORE ? `…${before.slice(-SNIPPET_BEFORE)}` : before,
    match: lineText.slice(lineStart, lineEnd),
    after: after.length > SNIPPET_AFTER ? `${after.slice(0, SNIPPET_AFTER)}…` : after,
  };
}
