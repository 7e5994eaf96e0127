/**
 * The Markdown chain run piece by piece (see `markdownPieces`), with the HTML of every
 * piece kept by its text and by what it takes from the rest of the document: converting
 * the document again after a small edit converts only the pieces that changed, and a
 * long conversion can tell how far it is. The joined HTML is the HTML of the whole
 * document.
 *
 * Two passes. The first cuts the document into pieces that hold on their own parse and
 * collects their link and footnote definitions. The second converts each piece with the
 * definitions it may use from elsewhere and the footnote numbering the pieces before it
 * left; the footnote section is built once, at the end. Where something cannot be
 * matched exactly, the document is converted whole.
 */
import type { FootnoteDefinition, Root, RootContent } from 'mdast';
import { VFile } from 'vfile';
import { convertToBodyHtml, exportProcessorFor } from './exportProcessor';
import {
  addToNumbering,
  emptyNumbering,
  numberedBlocks,
  numberingKey,
  type FootnoteNumbering,
  type NumberingAdded,
} from './footnoteNumbering';
import { proposedCuts, verifiedCut } from './markdownPieces';
import {
  borrowedBy,
  definitionsIn,
  documentDefinitions,
  guessDefinitions,
  guessedStandIns,
  labelsUsed,
  ownBlocks,
  standInsFor,
  type DocumentDefinitions,
  type PieceDefinitions,
} from './pieceDefinitions';

/** Called as the conversion goes: how many steps are done, of how many. */
export type PieceProgress = (done: number, total: number) => void;

/** How often a conversion that can be stopped lets other tasks run, so the news of an abort reaches it. */
const YIELD_EVERY_MS = 30;

/**
 * A check between pieces: throws the abort once `signal` is aborted, and now and then
 * lets other tasks run first (the abort arrives as one of them).
 */
function checkpoints(signal: AbortSignal | undefined): () => Promise<void> {
  if (!signal) return async () => {};
  let yielded = performance.now();
  return async () => {
    if (performance.now() - yielded >= YIELD_EVERY_MS) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      yielded = performance.now();
    }
    signal.throwIfAborted();
  };
}

/** What the first pass learns of a piece. */
interface PieceFacts {
  definitions: PieceDefinitions;
}

/** A piece parsed with stand-in definitions: the text parsed, and the piece's own blocks in it. */
interface ParsedPiece {
  source: string;
  standIns: string;
  blocks: RootContent[];
}

/** A piece as the first pass found it. */
interface Piece extends PieceFacts {
  text: string;
  isLast: boolean;
  key: string;
  /** Its parse, when it was parsed in this conversion. */
  parsed?: ParsedPiece;
}

interface ConvertedPiece {
  /** What it is kept by: its text and everything it took from the rest of the document. */
  key: string;
  html: string;
  /** The piece gives no output at all (front matter or definitions only), so it adds no separator. */
  empty: boolean;
  /** Its footnote definitions, for the document's footnote section. */
  notes: FootnoteDefinition[];
  /** What its footnote calls add to the numbering. */
  numbering?: NumberingAdded;
}

/** Blocks that give no HTML of their own. */
const SILENT_BLOCKS = new Set(['yaml', 'definition', 'footnoteDefinition']);

/** At most this many characters of HTML are kept (about 100 MB). */
const KEPT_HTML_CHARS = 50_000_000;
/** Pieces are at least this long where the document allows: each parse has a fixed cost. */
const PIECE_CHARS = 8 * 1024;
/** What the first pass learns of a piece is kept for this many pieces. */
const KEPT_PIECE_FACTS = 20_000;

/** Something in the document that converting in pieces cannot match exactly. */
class WholeDocumentOnly extends Error {}

/** Of the offsets `cuts` (ascending, first and last the document's ends), those that leave pieces of at least `least` characters. */
function coarsen(cuts: readonly number[], least: number): number[] {
  const kept = [cuts[0]];
  for (const cut of cuts.slice(1, -1)) if (cut - kept[kept.length - 1] >= least) kept.push(cut);
  kept.push(cuts[cuts.length - 1]);
  return kept;
}

/** A map that keeps its entries up to a total size, letting the least recently used go first. */
function keptMap<T>(limit: number, sizeOf: (value: T) => number) {
  const entries = new Map<string, T>();
  let size = 0;
  return {
    keep(key: string, value: T): void {
      const valueSize = sizeOf(value);
      if (valueSize > limit || entries.has(key)) return;
      while (size + valueSize > limit) {
        const [oldest, old] = entries.entries().next().value!;
        entries.delete(oldest);
        size -= sizeOf(old);
      }
      entries.set(key, value);
      size += valueSize;
    },
    reuse(key: string): T | undefined {
      const value = entries.get(key);
      if (value !== undefined) {
        entries.delete(key);
        entries.set(key, value);
      }
      return value;
    },
  };
}

export interface PiecewiseOptions {
  /** Characters of HTML kept from earlier conversions at the most. */
  keptChars?: number;
  /** Length of a piece at the least, where the document can be cut (0: cut wherever it can). */
  pieceChars?: number;
}

export function createPiecewiseConverter({ keptChars = KEPT_HTML_CHARS, pieceChars = PIECE_CHARS }: PiecewiseOptions = {}) {
  const converted = keptMap<ConvertedPiece>(keptChars, (piece) => piece.html.length);
  const facts = keptMap<PieceFacts>(KEPT_PIECE_FACTS, () => 1);

  /**
   * The piece `text` parsed with `standIns` (after the first piece, which may open with
   * front matter; before any other), or null when that parse does not hold: the
   * stand-ins did not stay blocks of their own, or a cut after the piece does not hold.
   */
  function parsePiece(text: string, first: boolean, isLast: boolean, standIns: string): ParsedPiece | null {
    const source = standIns === '' ? text : first ? `${text}\n${standIns}` : `${standIns}${text}`;
    const tree = exportProcessorFor(text).parse(source) as Root;
    if (!verifiedCut(source, tree, isLast)) return null;
    if (standIns === '') return { source, standIns, blocks: tree.children };
    const blocks = ownBlocks(tree, first ? 0 : standIns.length, first ? text.length : source.length, standIns);
    return blocks && { source, standIns, blocks };
  }

  /** First pass: the pieces, each holding on its own parse, with their definitions. */
  async function piecesOf(markdown: string, checkpoint: () => Promise<void>, onProgress?: PieceProgress): Promise<Piece[]> {
    const cuts = coarsen([0, ...proposedCuts(markdown), markdown.length], pieceChars);
    const guessed = guessDefinitions(markdown);
    const pieces: Piece[] = [];
    for (let index = 0; index + 1 < cuts.length; ) {
      await checkpoint();
      let end = index + 1;
      for (let failures = 0; ; failures += 1) {
        const text = markdown.slice(cuts[index], cuts[end]);
        const isLast = end === cuts.length - 1;
        const key = `${isLast ? 'last' : 'inner'}:${text}`;
        const known = facts.reuse(key);
        if (known) {
          pieces.push({ text, isLast, key, ...known });
          break;
        }
        const standIns = guessedStandIns(guessed, text, cuts[index], cuts[end]) ?? '';
        const parsed = parsePiece(text, index === 0, isLast, standIns) ?? (standIns ? parsePiece(text, index === 0, isLast, '') : null);
        if (parsed) {
          const own: Root = { type: 'root', children: parsed.blocks };
          const learnt: PieceFacts = { definitions: definitionsIn(text, own) };
          facts.keep(key, learnt);
          pieces.push({ text, isLast, key, ...learnt, parsed });
          break;
        }
        // A cut that does not hold: take in the next piece, then twice as many at each
        // further miss (the parses that fail add up to no more than the piece at the end).
        end = Math.min(cuts.length - 1, end + 2 ** failures);
      }
      index = end;
      const left = cuts.length - 1 - end;
      onProgress?.(pieces.length, 2 * (pieces.length + left));
    }
    return pieces;
  }

  async function run(text: string, blocks: RootContent[], processor: ReturnType<typeof exportProcessorFor>): Promise<string> {
    const file = new VFile(text);
    const hast = await processor.run({ type: 'root', children: blocks }, file);
    return String(processor.stringify(hast, file));
  }

  /**
   * Second pass for one piece: its HTML, given the document's definitions and the
   * numbering so far. The last piece of a document with footnotes also builds the
   * footnote section from `earlierNotes`, the footnote definitions that count from the
   * pieces before it; it is kept by `sectionKey` as well, which names all it depends on.
   */
  async function convertPiece(
    piece: Piece,
    at: number,
    all: DocumentDefinitions,
    numbering: FootnoteNumbering | undefined,
    earlierNotes?: FootnoteDefinition[],
    sectionKey = '',
  ): Promise<ConvertedPiece> {
    const hasDefinitions = all.links.size > 0 || all.notes.size > 0;
    const used = hasDefinitions ? labelsUsed(piece.text) : { links: new Set<string>(), notes: new Set<string>(), any: false };
    const borrowed = borrowedBy(at, used, all);
    const noteIds = !numbering ? [] : used.any ? [...all.notes.keys()] : [...used.notes].filter((id) => all.notes.has(id));
    const key = [
      piece.key,
      JSON.stringify(borrowed.links.map(({ identifier, url, title }) => [identifier, url, title ?? null])),
      JSON.stringify(borrowed.notes.map(({ identifier }) => identifier)),
      numbering ? numberingKey(numbering, noteIds) : '',
      sectionKey,
    ].join('\0');
    const known = converted.reuse(key);
    if (known) return known;

    const standIns = standInsFor(borrowed);
    if (standIns === null) throw new WholeDocumentOnly();
    const parsed = piece.parsed?.standIns === standIns ? piece.parsed : parsePiece(piece.text, at === 0, piece.isLast, standIns);
    if (!parsed) throw new WholeDocumentOnly();
    const { source } = parsed;
    let blocks = parsed.blocks;
    const notes = definitionsIn(piece.text, { type: 'root', children: blocks }).notes;
    const empty = blocks.every((node) => SILENT_BLOCKS.has(node.type));
    // Borrowed definitions first: they count before any later one of the same label here.
    // The section's footnotes may use any link definition.
    const links = earlierNotes ? [...all.links.values()].map((winner) => winner.node) : borrowed.links;
    blocks = [...links, ...(earlierNotes ?? []), ...blocks];
    let added: NumberingAdded | undefined;
    if (numbering) blocks = numberedBlocks(blocks, numbering, !!earlierNotes, (report) => (added = report));
    const result: ConvertedPiece = { key, html: await run(source, blocks, exportProcessorFor(piece.text)), empty, notes, numbering: added };
    converted.keep(key, result);
    return result;
  }

  /**
   * What the footnote section depends on besides the last piece: the whole numbering so
   * far, the pieces that hold footnote definitions (by their keys) and every link definition.
   */
  function sectionKey(pieces: readonly ConvertedPiece[], all: DocumentDefinitions, numbering: FootnoteNumbering): string {
    return JSON.stringify([
      numbering.order,
      [...numbering.counts],
      pieces.filter((piece) => piece.notes.length > 0).map((piece) => piece.key),
      [...all.links.values()].map(({ node: { identifier, url, title } }) => [identifier, url, title ?? null]),
    ]);
  }

  /** The footnote definitions that count, of `pieces`, in document order. */
  function firstNotes(pieces: readonly ConvertedPiece[]): FootnoteDefinition[] {
    const notes = new Map<string, FootnoteDefinition>();
    for (const piece of pieces) for (const note of piece.notes) if (!notes.has(note.identifier.toUpperCase())) notes.set(note.identifier.toUpperCase(), note);
    return [...notes.values()];
  }

  async function convertInPieces(markdown: string, checkpoint: () => Promise<void>, onProgress?: PieceProgress): Promise<string> {
    const pieces = await piecesOf(markdown, checkpoint, onProgress);
    const all = documentDefinitions(pieces.map((piece) => piece.definitions));
    const numbering = all.notes.size > 0 ? emptyNumbering() : undefined;
    const done: ConvertedPiece[] = [];
    for (const [at, piece] of pieces.entries()) {
      await checkpoint();
      const endsDocument = numbering && at === pieces.length - 1;
      const result = endsDocument
        ? await convertPiece(piece, at, all, numbering, firstNotes(done), sectionKey(done, all, numbering))
        : await convertPiece(piece, at, all, numbering);
      piece.parsed = undefined;
      if (numbering && result.numbering) addToNumbering(numbering, result.numbering);
      done.push(result);
      onProgress?.(pieces.length + done.length, 2 * pieces.length);
    }
    const body = done
      .filter((piece) => !piece.empty)
      .map((piece) => piece.html)
      .join('\n');
    // A last piece of footnote definitions alone gives the section alone, which starts with its own line break.
    const last = done[done.length - 1];
    return last?.empty ? body + last.html : body;
  }

  let wholeConversions = 0;

  /**
   * The body HTML of `markdown` (diagrams not yet drawn), piece by piece. Once `signal`
   * is aborted the conversion stops at the next piece and rejects with its reason.
   */
  async function convert(markdown: string, onProgress?: PieceProgress, signal?: AbortSignal): Promise<string> {
    try {
      return await convertInPieces(markdown, checkpoints(signal), onProgress);
    } catch (failure) {
      if (!(failure instanceof WholeDocumentOnly)) throw failure;
      wholeConversions += 1;
      return convertToBodyHtml(markdown);
    }
  }

  /** How many documents had to be converted whole so far. */
  return { convert, wholeConversions: () => wholeConversions };
}
