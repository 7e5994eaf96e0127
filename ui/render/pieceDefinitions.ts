/**
 * Link reference definitions and footnote definitions across the pieces of a document.
 * Both are document-global (the first definition of a label wins, wherever it stands),
 * and the parser only reads `[label]` as a reference, or `[^label]` as a footnote call,
 * when the label is defined somewhere. A piece converted alone is therefore given the
 * definitions it may need from elsewhere: stand-in definitions in its text, so the
 * parser knows the labels, swapped for the real definitions in its tree.
 */
import type { Definition, FootnoteDefinition, Nodes, Root, RootContent } from 'mdast';

/** The definitions a piece holds, in document order (nested ones included). */
export interface PieceDefinitions {
  links: Definition[];
  notes: FootnoteDefinition[];
}

/** The definition of a label that counts (the first one), and the piece holding it. */
export interface Winner<T> {
  piece: number;
  node: T;
}

/** Every label defined in a document, with the definition that counts. */
export interface DocumentDefinitions {
  links: Map<string, Winner<Definition>>;
  notes: Map<string, Winner<FootnoteDefinition>>;
}

/** The labels a piece may refer to: `any` when a label runs over lines (container marks may sit inside it). */
export interface LabelsUsed {
  links: Set<string>;
  notes: Set<string>;
  any: boolean;
}

/** What a piece needs from elsewhere: the text that defines the labels, and the definitions that count. */
export interface Borrowed {
  links: Definition[];
  notes: FootnoteDefinition[];
}

// A link label: brackets with no unescaped bracket inside.
const LABEL = /\[((?:[^[\]\\]|\\[\s\S])*)\]/g;
// Past this many characters a label is no label; the stand-in must stay one.
const LONGEST_LABEL = 900;

/** The key a label is filed under by the HTML step (the parser's normalised label, in capitals). */
export function labelKey(label: string): string {
  return label.replace(/[\t\n\r ]+/g, ' ').replace(/^ | $/g, '').toLowerCase().toUpperCase();
}

const NO_DEFINITIONS: PieceDefinitions = { links: [], notes: [] };

/** The definitions in `tree`, in document order. */
export function definitionsIn(text: string, tree: Root): PieceDefinitions {
  if (!text.includes(']:')) return NO_DEFINITIONS;
  const found: PieceDefinitions = { links: [], notes: [] };
  const walk = (node: Nodes): void => {
    if (node.type === 'definition') found.links.push(node);
    else if (node.type === 'footnoteDefinition') found.notes.push(node);
    if ('children' in node) for (const child of node.children) walk(child);
  };
  walk(tree);
  return found;
}

/** The definitions that count, given every piece's definitions in order. */
export function documentDefinitions(pieces: readonly PieceDefinitions[]): DocumentDefinitions {
  const all: DocumentDefinitions = { links: new Map(), notes: new Map() };
  pieces.forEach(({ links, notes }, piece) => {
    for (const node of links) {
      const key = node.identifier.toUpperCase();
      if (!all.links.has(key)) all.links.set(key, { piece, node });
    }
    for (const node of notes) {
      const key = node.identifier.toUpperCase();
      if (!all.notes.has(key)) all.notes.set(key, { piece, node });
    }
  });
  return all;
}

/** Every label `text` may refer to; more than it does is harmless, fewer is not. */
export function labelsUsed(text: string): LabelsUsed {
  const used: LabelsUsed = { links: new Set(), notes: new Set(), any: false };
  for (const [, label] of text.matchAll(LABEL)) {
    if (/[\r\n]/.test(label)) used.any = true;
    used.links.add(labelKey(label));
    if (label.startsWith('^')) used.notes.add(labelKey(label.slice(1)));
  }
  return used;
}

function borrowedFrom<T>(winners: Map<string, Winner<T>>, used: Set<string>, any: boolean, piece: number): T[] {
  const borrowed: T[] = [];
  for (const [key, winner] of winners) if (winner.piece !== piece && (any || used.has(key))) borrowed.push(winner.node);
  return borrowed;
}

/** The definitions that count which piece `piece`, using `used`, may need and does not hold first itself. */
export function borrowedBy(piece: number, used: LabelsUsed, all: DocumentDefinitions): Borrowed {
  return {
    links: borrowedFrom(all.links, used.links, used.any, piece),
    notes: borrowedFrom(all.notes, used.notes, used.any, piece),
  };
}

/**
 * Stand-in definitions of the borrowed labels (by identifier), each a block of its own,
 * or null when a label cannot be written back (too long to stay a label). The
 * identifier is the label as written, folded: the parser folds it to the same key again.
 */
export function standInText(links: readonly string[], notes: readonly string[]): string | null {
  const labels = [...links, ...notes.map((id) => `^${id}`)];
  if (labels.some((label) => label.length > LONGEST_LABEL)) return null;
  return labels.map((label) => `[${label}]: x\n\n`).join('');
}

/** The stand-ins for what a piece borrows. */
export function standInsFor(borrowed: Borrowed): string | null {
  return standInText(
    borrowed.links.map((node) => node.identifier),
    borrowed.notes.map((node) => node.identifier),
  );
}

// A line that may open a definition, after any quote and list markers.
const DEFINITION_LINE = /^(?:[ \t]*>)*[ \t]*(?:(?:[-*+]|\d{1,9}[.)])[ \t]+)*\[((?:[^[\]\\\r\n]|\\.)+)\]:/gm;

/** The labels a document seems to define, by its text alone, with where each is first defined. */
export interface GuessedDefinitions {
  links: Map<string, number>;
  notes: Map<string, number>;
}

/**
 * A guess, from the text alone, at the definitions of `markdown`: lets the first pass
 * parse each piece with the stand-ins the second pass will give it, so a piece is
 * parsed once. A wrong guess costs a second parse, never a wrong result.
 */
export function guessDefinitions(markdown: string): GuessedDefinitions {
  const guessed: GuessedDefinitions = { links: new Map(), notes: new Map() };
  if (!markdown.includes(']:')) return guessed;
  for (const match of markdown.matchAll(DEFINITION_LINE)) {
    const label = match[1];
    const [labels, id] = label.startsWith('^') ? [guessed.notes, label.slice(1)] : [guessed.links, label];
    const key = labelKey(id);
    if (!labels.has(key)) labels.set(key, match.index);
  }
  return guessed;
}

/** The stand-ins the piece from `start` to `end` would get if the guess is right. */
export function guessedStandIns(guessed: GuessedDefinitions, text: string, start: number, end: number): string | null {
  if (guessed.links.size === 0 && guessed.notes.size === 0) return '';
  const used = labelsUsed(text);
  const pick = (labels: Map<string, number>, wanted: Set<string>) =>
    [...labels].filter(([key, at]) => (at < start || at >= end) && (used.any || wanted.has(key))).map(([key]) => key.toLowerCase());
  return standInText(pick(guessed.links, used.links), pick(guessed.notes, used.notes));
}

function standInCount(standIns: string): number {
  return standIns.split('\n\n').length - 1;
}

/**
 * The top-level blocks of `tree` that came from the piece itself (`from` to `to` in
 * the parsed text), or null when the stand-ins did not parse as that many blocks of
 * their own.
 */
export function ownBlocks(tree: Root, from: number, to: number, standIns: string): RootContent[] | null {
  const own = tree.children.filter((node) => {
    const at = node.position?.start.offset ?? -1;
    return at >= from && at < to;
  });
  return tree.children.length - own.length === standInCount(standIns) ? own : null;
}
