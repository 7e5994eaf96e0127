/**
 * Matching a query in one document: the pattern built from the query and its options, the
 * matches line by line (what the find list shows), and Replace all over the whole text.
 */

/**
 * A text as the editor's document holds it, every line break (CR LF, CR or LF) one LF: the
 * offsets of a search in it are the document's positions, and a match can never end between
 * the CR and the LF of a break. Costs nothing for a text without CR.
 */
export function editorTextOf(text: string): string {
  return text.indexOf('\r') < 0 ? text : text.replace(/\r\n?/g, '\n');
}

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

/** Where a scan of part of a text stopped: the index in that part, and the line there. */
interface ScanPosition {
  rest: number;
  line: number;
}

/**
 * Visits the matches of `pattern` in the lines of `text`, which starts a line: line `line`,
 * at offset `base` of the document. Unless `last`, the text after its last line break waits
 * for the rest of its line; answers where the scan stopped.
 */
function scanLines(pattern: RegExp, text: string, base: number, line: number, last: boolean, visit: MatchVisitor): ScanPosition {
  for (let lineStart = 0; ; line++) {
    const end = text.indexOf('\n', lineStart);
    if (end < 0 && !last) return { rest: lineStart, line };
    const lineText = end < 0 ? text.slice(lineStart) : text.slice(lineStart, end);
    const lineOffset = base + lineStart;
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
    if (end < 0) return { rest: text.length, line };
    lineStart = end + 1;
  }
}

/**
 * Visits every match of the request, line by line: matches never span a line break, and `^`
 * and `$` stand at a line's start and end. An empty match moves the search on by one character.
 */
export function scanMatches({ text, query, matchCase, regex }: SearchRequest, visit: MatchVisitor): void {
  if (!query) return;
  const pattern = searchPattern(query, { matchCase, regex });
  if (pattern) scanLines(pattern, text, 0, 1, true, visit);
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

/** `packed` with room for `more` integers after its first `used` (grown by doubling, or itself). */
function withRoom(packed: Int32Array<ArrayBuffer>, used: number, more: number): Int32Array<ArrayBuffer> {
  if (used + more <= packed.length) return packed;
  const grown = new Int32Array(Math.max(packed.length * 2, used + more));
  grown.set(packed.subarray(0, used));
  return grown;
}

/** Packed matches collected one by one. */
class PackedMatches {
  private packed = new Int32Array(PACKED * 1024);
  private used = 0;

  /** The number of matches held. */
  get count(): number {
    return this.used / PACKED;
  }

  push(from: number, to: number, line: number, lineOffset: number): void {
    this.packed = withRoom(this.packed, this.used, PACKED);
    this.packed.set([from, to, line, lineOffset], this.used);
    this.used += PACKED;
  }

  /** The matches held, in a buffer of their own; empties the collection. */
  take(): Int32Array<ArrayBuffer> {
    const taken = this.packed.slice(0, this.used);
    this.used = 0;
    return taken;
  }
}

/**
 * Every match of the request packed four integers a match, as the worker sends them: a
 * transferable buffer costs the page nothing to receive, however many matches there are.
 */
export function packMatches(request: SearchRequest): Int32Array<ArrayBuffer> {
  const packed = new PackedMatches();
  scanMatches(request, (from, to, line, lineOffset) => packed.push(from, to, line, lineOffset));
  return packed.take();
}

/**
 * What the page posts to the search worker first: the request without its text, the text's
 * length, and how many matches make the first batch. The text follows in chunks.
 */
export interface SearchJob extends SearchOptions {
  query: string;
  length: number;
  firstBatch: number;
}

/** One message of the search worker: the next packed matches, and whether they are the last. */
export interface MatchBatch {
  matches: Int32Array<ArrayBuffer>;
  done: boolean;
}

/** When a search sends its batches. */
export interface StreamPacing {
  /** The first batch goes as soon as it holds this many matches (a page of the list). */
  first: number;
  /** Later batches go at most this often, so the count grows while the rest is searched. */
  intervalMs: number;
  /** The clock, in milliseconds. */
  now(): number;
}

/**
 * A search of a text that arrives in chunks, as the worker receives it: each chunk's whole
 * lines are searched at once, and the matches go out in batches, in order: the first page as
 * soon as it is found, then what was found since at most every `intervalMs`, the last batch
 * (after the last chunk) with `done`.
 */
export class ChunkedSearch {
  private readonly pattern: RegExp | null;
  private readonly pending = new PackedMatches();
  private sent = 0;
  private sentAt: number;
  /** The start of the line that waits for the next chunk, and its number. */
  private carry = '';
  private base = 0;
  private line = 1;

  constructor(
    job: SearchOptions & { query: string },
    private readonly send: (batch: MatchBatch) => void,
    private readonly pacing: StreamPacing,
  ) {
    this.pattern = job.query ? searchPattern(job.query, job) : null;
    this.sentAt = pacing.now();
  }

  /** Searches the next chunk of the text; the last one ends the search. */
  add(chunk: string, last: boolean): void {
    if (this.pattern) {
      const text = this.carry + chunk;
      const { rest, line } = scanLines(this.pattern, text, this.base, this.line, last, (from, to, at, lineOffset) => this.found(from, to, at, lineOffset));
      this.carry = text.slice(rest);
      this.base += rest;
      this.line = line;
    }
    if (last) this.send({ matches: this.pending.take(), done: true });
  }

  private found(from: number, to: number, line: number, lineOffset: number): void {
    this.pending.push(from, to, line, lineOffset);
    const due = this.sent === 0 ? this.pending.count >= this.pacing.first : this.pacing.now() - this.sentAt >= this.pacing.intervalMs;
    if (!due) return;
    this.sent += this.pending.count;
    this.send({ matches: this.pending.take(), done: false });
    this.sentAt = this.pacing.now();
  }
}

/** Sends every match of the request in batches, as `ChunkedSearch` does for a text in one chunk. */
export function streamMatches(request: SearchRequest, send: (batch: MatchBatch) => void, pacing: StreamPacing): void {
  new ChunkedSearch(request, send, pacing).add(request.text, true);
}

/** The matches of one text, packed; records are made only for the matches asked for. */
export class MatchList {
  /** The number of matches. */
  readonly length: number;

  constructor(
    private readonly text: string,
    private readonly packed: Int32Array<ArrayBuffer>,
    length = packed.length / PACKED,
  ) {
    this.length = length;
  }

  /**
   * This list followed by the packed matches of `batch`. The buffer grows in place, which
   * leaves this list as it is: only the newest list of a search is ever extended.
   */
  concat(batch: Int32Array): MatchList {
    const used = this.length * PACKED;
    const packed = withRoom(this.packed, used, batch.length);
    packed.set(batch, used);
    return new MatchList(this.text, packed, this.length + batch.length / PACKED);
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

/** How many replaced ranges a replacement lists at most; past that only the texts tell. */
export const LISTED_RANGES = 500;

/**
 * A replacement of ranges of a text by one literal string: the text before and after, and
 * the replaced ranges of the text before, packed two integers a range (from, to), in order and
 * not overlapping, or null when there are more than `LISTED_RANGES`. An editor holding `before`
 * takes it as a change of those ranges (or of the stretch that changed) instead of a whole new text.
 */
export interface TextReplacement {
  before: string;
  text: string;
  ranges: Int32Array<ArrayBuffer> | null;
  insert: string;
}

/** `text` with the packed `ranges` replaced by `insert`. */
function replaceRanges(text: string, ranges: Int32Array, insert: string): string {
  const pieces: string[] = [];
  let copied = 0;
  for (let i = 0; i < ranges.length; i += 2) {
    pieces.push(text.slice(copied, ranges[i]), insert);
    copied = ranges[i + 1];
  }
  pieces.push(text.slice(copied));
  return pieces.join('');
}

/**
 * The ranges of the first `limit` matches of a global `pattern` in `text`, packed, the way
 * `String.replace` meets them (an empty match moves on by one character); null past `limit`.
 */
function matchRanges(text: string, pattern: RegExp, limit: number): Int32Array<ArrayBuffer> | null {
  const ranges: number[] = [];
  pattern.lastIndex = 0;
  for (let found = pattern.exec(text); found; found = pattern.exec(text)) {
    if (ranges.length === 2 * limit) return null;
    const from = found.index;
    const to = from + found[0].length;
    ranges.push(from, to);
    if (to === from) {
      if (to >= text.length) break;
      pattern.lastIndex = to + 1;
    }
  }
  return Int32Array.from(ranges);
}

/**
 * Replace all: every match of the query replaced by `replacement` taken literally (no group
 * references). This pass runs over the whole text: `^` and `$` stand at its start and end, and
 * a pattern may cross a line break. A pattern that does not compile replaces nothing.
 */
export function replaceAllEdits(text: string, query: string, replacement: string, options: SearchOptions): TextReplacement {
  const pattern = query ? searchPattern(query, options) : null;
  if (!pattern) return { before: text, text, ranges: new Int32Array(0), insert: replacement };
  // Listing stops after a few hundred matches; past that the engine's own pass builds the text
  // ("$" doubled reads as one literal "$").
  const ranges = matchRanges(text, pattern, LISTED_RANGES);
  const replaced = ranges ? replaceRanges(text, ranges, replacement) : text.replace(pattern, replacement.replace(/\$/g, '$$$$'));
  return { before: text, text: replaced, ranges, insert: replacement };
}

/** The text with every match of the query replaced by `replacement` taken literally (see `replaceAllEdits`). */
export function replaceAllMatches(text: string, query: string, replacement: string, options: SearchOptions): string {
  return replaceAllEdits(text, query, replacement, options).text;
}

/** The replacement of one match by `replacement`. */
export function replaceMatchEdit(text: string, match: Pick<SearchMatch, 'from' | 'to'>, replacement: string): TextReplacement {
  const ranges = Int32Array.of(match.from, match.to);
  return { before: text, text: replaceRanges(text, ranges, replacement), ranges, insert: replacement };
}

/** The text with one match replaced by `replacement`. */
export function replaceMatch(text: string, match: Pick<SearchMatch, 'from' | 'to'>, replacement: string): string {
  return replaceMatchEdit(text, match, replacement).text;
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
