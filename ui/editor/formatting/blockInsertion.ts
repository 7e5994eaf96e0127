/**
 * Inserted blocks: a rule, fenced code, math and diagram blocks and the table of contents go
 * after the cursor's line (never splitting it, never replacing the selection), with the
 * cursor where the user writes next.
 */
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';

import { documentHeadings, type DocumentHeading } from '../headingList';
import { FORMAT_EVENT } from './inlineMarks';

/** A block's text and where the cursor goes, counted back from the end of the text. */
export interface BlockTemplate {
  text: string;
  /** Characters before the end of the inserted text (0: at its end). */
  back: number;
}

/** The fixed block templates. */
export const BLOCK_TEMPLATES = {
  hr: { text: '---', back: 0 },
  codeBlock: { text: '```\n\n```', back: 4 },
  mathBlock: { text: '$$\n\n$$', back: 3 },
  mermaid: { text: '```mermaid\ngraph TD\n  A --> B\n```', back: 4 },
} as const satisfies Record<string, BlockTemplate>;

/** A fixed block command's id. */
export type BlockTemplateId = keyof typeof BLOCK_TEMPLATES;

/** The transaction that inserts `template` after the main cursor's line. */
export function insertBlock(state: EditorState, { text, back }: BlockTemplate): TransactionSpec {
  const line = state.doc.lineAt(state.selection.main.head);
  const insert = line.length === 0 ? text : `\n\n${text}`;
  return {
    changes: { from: line.to, insert },
    selection: EditorSelection.cursor(line.to + insert.length - back),
    scrollIntoView: true,
    userEvent: FORMAT_EVENT,
  };
}

/** Where a block just inserted by `insertBlock` starts, the cursor being where it left it. */
export function blockStartOf(state: EditorState, { text, back }: BlockTemplate): number {
  return state.selection.main.head + back - text.length;
}

/**
 * The table of contents of `headings`: one link line per heading, indented two spaces per
 * level above the smallest level present. Empty without headings.
 */
export function tableOfContents(headings: readonly DocumentHeading[]): string {
  if (headings.length === 0) return '';
  const top = Math.min(...headings.map((heading) => heading.level));
  return headings.map(({ level, text, anchor }) => `${'  '.repeat(level - top)}- [${text}](#${anchor})`).join('\n');
}

/** The transaction that inserts the document's table of contents, or null when it has no headings. */
export function insertTableOfContents(state: EditorState): TransactionSpec | null {
  const text = tableOfContents(documentHeadings(state));
  return text ? insertBlock(state, { text, back: 0 }) : null;
}
