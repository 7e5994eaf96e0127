/**
 * Footnote numbering across the pieces of a document. The HTML step numbers footnote
 * calls in order of first call and counts every call (for the ids of repeated calls
 * and the back links), then builds the footnote section from its definitions. A piece
 * converted alone starts from the numbering the pieces before it left (a seed node at
 * its start) and reports what it added (a tail node at its end). Only the last piece
 * builds the section, given every definition that counts: it ends the document there,
 * in the same HTML parse as the last blocks, as in the whole conversion.
 */
import type { RootContent } from 'mdast';
import type { Options as RemarkRehypeOptions } from 'remark-rehype';

/** How far the numbering is: calls' identifiers in order of first call, and how often each was called. */
export interface FootnoteNumbering {
  order: string[];
  counts: Map<string, number>;
}

/** What a piece's calls add to the numbering. */
export interface NumberingAdded {
  firstCalled: string[];
  calls: Array<[string, number]>;
}

interface SeedNode {
  type: 'footnoteNumberingSeed';
  numbering: FootnoteNumbering;
}

interface TailNode {
  type: 'footnoteNumberingTail';
  /** The numbering as the seed gave it. */
  seedLength: number;
  seedCounts: ReadonlyMap<string, number>;
  /** This piece ends the document and builds the footnote section. */
  endsDocument: boolean;
  report(added: NumberingAdded): void;
}

type Handlers = NonNullable<RemarkRehypeOptions['handlers']>;
type Handler = NonNullable<Handlers['root']>;

/** The HTML step's handlers for the seed and the tail (node types of our own, hence the cast). */
export const FOOTNOTE_NUMBERING_HANDLERS = {
  footnoteNumberingSeed(state: Parameters<Handler>[0], node: unknown) {
    const { order, counts } = (node as SeedNode).numbering;
    for (const id of order) state.footnoteOrder.push(id);
    for (const [id, count] of counts) state.footnoteCounts.set(id, count);
    return undefined;
  },
  footnoteNumberingTail(state: Parameters<Handler>[0], node: unknown) {
    const { seedLength, seedCounts, endsDocument, report } = node as TailNode;
    report({
      firstCalled: state.footnoteOrder.slice(seedLength),
      calls: [...state.footnoteCounts].filter(([id, count]) => count !== seedCounts.get(id)),
    });
    // The section comes once, after the last piece.
    if (!endsDocument) state.footnoteById.clear();
    return undefined;
  },
} as Handlers;

export function emptyNumbering(): FootnoteNumbering {
  return { order: [], counts: new Map() };
}

/** `numbering` with what a piece added. */
export function addToNumbering(numbering: FootnoteNumbering, added: NumberingAdded): void {
  numbering.order.push(...added.firstCalled);
  for (const [id, count] of added.calls) numbering.counts.set(id, count);
}

/**
 * The blocks of a piece between a seed (the numbering so far) and a tail that hears what
 * the piece's calls added; the piece that `endsDocument` builds the footnote section.
 */
export function numberedBlocks(
  blocks: RootContent[],
  numbering: FootnoteNumbering,
  endsDocument: boolean,
  report: (added: NumberingAdded) => void,
): RootContent[] {
  const seed = { type: 'footnoteNumberingSeed', numbering } satisfies SeedNode;
  const tail = {
    type: 'footnoteNumberingTail',
    report,
    seedLength: numbering.order.length,
    seedCounts: new Map(numbering.counts),
    endsDocument,
  } satisfies TailNode;
  return [seed, ...blocks, tail] as unknown as RootContent[];
}

/**
 * The key of what the numbering means to a piece that may call `ids`: how many are
 * numbered, and each id's number and count so far.
 */
export function numberingKey(numbering: FootnoteNumbering, ids: Iterable<string>): string {
  const parts: Array<number | string> = [numbering.order.length];
  for (const id of ids) parts.push(id, numbering.order.indexOf(id), numbering.counts.get(id) ?? 0);
  return JSON.stringify(parts);
}
