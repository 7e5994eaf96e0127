/**
 * The Markdown chain run piece by piece (see `markdownPieces`), with the HTML of every
 * piece kept by its text: converting the document again after a small edit converts
 * only the pieces that changed, and a long conversion can tell how far it is. The
 * joined HTML is the HTML of the whole document.
 */
import type { Root } from 'mdast';
import { VFile } from 'vfile';
import { exportProcessorFor } from './exportProcessor';
import { proposedCuts, verifiedCut } from './markdownPieces';

/** Called after each piece: how many are done, of how many. */
export type PieceProgress = (done: number, total: number) => void;

interface ConvertedPiece {
  html: string;
  /** The piece gives no output at all (front matter only), so it adds no separator. */
  empty: boolean;
}

/** Blocks that give no HTML of their own. */
const SILENT_BLOCKS = new Set(['yaml', 'definition']);

/** At most this many characters of HTML are kept (about 100 MB). */
const KEPT_HTML_CHARS = 50_000_000;
/** Pieces are at least this long where the document allows: each parse has a fixed cost. */
const PIECE_CHARS = 8 * 1024;

/** Of the offsets `cuts` (ascending, first and last the document's ends), those that leave pieces of at least `least` characters. */
function coarsen(cuts: readonly number[], least: number): number[] {
  const kept = [cuts[0]];
  for (const cut of cuts.slice(1, -1)) if (cut - kept[kept.length - 1] >= least) kept.push(cut);
  kept.push(cuts[cuts.length - 1]);
  return kept;
}

export interface PiecewiseOptions {
  /** Characters of HTML kept from earlier conversions at the most. */
  keptChars?: number;
  /** Length of a piece at the least, where the document can be cut (0: cut wherever it can). */
  pieceChars?: number;
}

export function createPiecewiseConverter({ keptChars = KEPT_HTML_CHARS, pieceChars = PIECE_CHARS }: PiecewiseOptions = {}) {
  const kept = new Map<string, ConvertedPiece>();
  let keptSize = 0;

  function keep(key: string, piece: ConvertedPiece): void {
    if (piece.html.length > keptChars) return;
    // Oldest first out; a piece used again moves to the end.
    while (keptSize + piece.html.length > keptChars) {
      const [oldest, value] = kept.entries().next().value!;
      kept.delete(oldest);
      keptSize -= value.html.length;
    }
    kept.set(key, piece);
    keptSize += piece.html.length;
  }

  function reuse(key: string): ConvertedPiece | undefined {
    const piece = kept.get(key);
    if (piece) {
      kept.delete(key);
      kept.set(key, piece);
    }
    return piece;
  }

  async function convertPiece(text: string, tree: Root, processor: ReturnType<typeof exportProcessorFor>): Promise<ConvertedPiece> {
    const file = new VFile(text);
    const hast = await processor.run(tree, file);
    return {
      html: String(processor.stringify(hast, file)),
      empty: tree.children.every((node) => SILENT_BLOCKS.has(node.type)),
    };
  }

  /** The body HTML of `markdown` (diagrams not yet drawn), piece by piece. */
  async function convert(markdown: string, onProgress?: PieceProgress): Promise<string> {
    const cuts = coarsen([0, ...proposedCuts(markdown), markdown.length], pieceChars);
    const converted: ConvertedPiece[] = [];
    for (let index = 0; index + 1 < cuts.length; ) {
      let end = index + 1;
      for (let failures = 0; ; failures += 1) {
        const text = markdown.slice(cuts[index], cuts[end]);
        const isLast = end === cuts.length - 1;
        const key = `${isLast ? 'last' : 'inner'}:${text}`;
        const known = reuse(key);
        if (known) {
          converted.push(known);
          break;
        }
        const processor = exportProcessorFor(text);
        const tree = processor.parse(text) as Root;
        if (verifiedCut(text, tree, isLast)) {
          const piece = await convertPiece(text, tree, processor);
          keep(key, piece);
          converted.push(piece);
          break;
        }
        // A cut that does not hold: take in the next piece; after a second miss, all the rest.
        end = failures === 0 ? end + 1 : cuts.length - 1;
      }
      index = end;
      onProgress?.(converted.length, converted.length + cuts.length - 1 - end);
    }
    return converted
      .filter((piece) => !piece.empty)
      .map((piece) => piece.html)
      .join('\n');
  }

  return { convert };
}
