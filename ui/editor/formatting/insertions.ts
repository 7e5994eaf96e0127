/**
 * Links and images through the shell's two small dialogs, and the Markdown they insert in
 * place of the selection the command started with.
 */
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';

import { FORMAT_EVENT } from './inlineMarks';

/** What the link dialog answers. */
export interface LinkChoice {
  text: string;
  url: string;
}

/** What the image dialog answers. */
export interface ImageChoice {
  alt: string;
  path: string;
}

/** A range of the document, taken when a command starts. */
export interface TakenRange {
  from: number;
  to: number;
}

function replaceRange(state: EditorState, { from, to }: TakenRange, insert: string): TransactionSpec {
  const end = Math.min(to, state.doc.length);
  const start = Math.min(from, end);
  return {
    changes: { from: start, to: end, insert },
    selection: EditorSelection.cursor(start + insert.length),
    scrollIntoView: true,
    userEvent: FORMAT_EVENT,
  };
}

/** The link for a dialog's answer, or null when its URL is blank (nothing is inserted then). */
export function linkMarkdown({ text, url }: LinkChoice): string | null {
  const target = url.trim();
  if (!target) return null;
  return `[${text.trim() || target}](${target})`;
}

/** The image for a dialog's answer (the alternative text as typed), or null when its path is blank. */
export function imageMarkdown({ alt, path }: ImageChoice): string | null {
  const target = path.trim();
  if (!target) return null;
  return `![${alt}](${target})`;
}

/** The transaction that puts `markdown` where `range` was, the cursor after it. */
export function insertInPlace(state: EditorState, range: TakenRange, markdown: string): TransactionSpec {
  return replaceRange(state, range, markdown);
}

/**
 * The URL the link dialog gives back for what was typed: trimmed, and with "https://" in front
 * when it has neither a scheme nor a leading "/". Empty when blank.
 */
export function completeLinkUrl(typed: string): string {
  const url = typed.trim();
  if (!url) return '';
  return /^[a-z][a-z0-9+.-]*:/i.test(url) || url.startsWith('/') ? url : `https://${url}`;
}
