/**
 * The headings of a document in order, with their levels, texts and anchors (a repeated
 * anchor gets "-1", "-2"… as the rendered document's ids do).
 */
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import type { EditorState } from '@codemirror/state';

/** One heading of the document. */
export interface DocumentHeading {
  level: number;
  /** The heading's text without markup. */
  text: string;
  anchor: string;
  /** Start of the heading's first line. */
  from: number;
}

/** The anchor of a heading text: lower case, tags and punctuation removed, blanks as "-". */
export function headingAnchor(text: string): string {
  const anchor = text
    .toLowerCase()
    .replace(/<[^>]*>/g, '')
    .replace(/[^\p{L}\p{N}\s-]/gu, '')
    .trim()
    .replace(/\s+/g, '-')
    .replace(/-+/g, '-');
  return anchor || 'section';
}

/** The text of a heading's source: markers, link targets and emphasis marks removed. */
export function headingText(raw: string): string {
  return raw
    .replace(/^#{1,6}\s+/, '')
    .replace(/\n[=-]+\s*$/, '')
    .replace(/\s+#+\s*$/, '')
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/[*_~`]/g, '')
    .trim();
}

/**
 * Visits the document's headings in order until `visit` answers true. The whole document is
 * parsed first when that takes at most `timeout` ms; else the headings parsed so far.
 */
export function forEachHeading(state: EditorState, visit: (heading: DocumentHeading) => boolean | void, timeout = 200): void {
  const seen = new Map<string, number>();
  let stop = false;
  const tree = ensureSyntaxTree(state, state.doc.length, timeout) ?? syntaxTree(state);
  tree.iterate({
    enter: (node) => {
      if (stop) return false;
      const match = /^(?:ATX|Setext)Heading(\d)$/.exec(node.name);
      if (!match) return node.name === 'Document' || undefined;
      const text = headingText(state.doc.sliceString(node.from, node.to));
      const base = headingAnchor(text);
      const count = seen.get(base) ?? 0;
      seen.set(base, count + 1);
      const anchor = count === 0 ? base : `${base}-${count}`;
      stop = visit({ level: Number(match[1]), text, anchor, from: state.doc.lineAt(node.from).from }) === true;
      return false;
    },
  });
}

/** Every heading of the document, in order. */
export function documentHeadings(state: EditorState): DocumentHeading[] {
  const headings: DocumentHeading[] = [];
  forEachHeading(state, (heading) => void headings.push(heading), 2000);
  return headings;
}
