/**
 * Bracket closing for Markdown: "(", "[" and "{" get their partner (quotes do not, since
 * they are prose), Backspace between a pair removes both, and typed markers wrap a
 * selection.
 */
import { closeBrackets, closeBracketsKeymap } from '@codemirror/autocomplete';
import { markdownLanguage } from '@codemirror/lang-markdown';
import type { Extension } from '@codemirror/state';
import { keymap } from '@codemirror/view';

import { wrapSelectionInput } from './wrapSelection';

/** The brackets that are closed automatically. */
export const CLOSED_BRACKETS = ['(', '[', '{'];

/** Bracket closing, its keymap and the wrap-selection input handler. */
export function bracketClosing(): Extension {
  return [
    markdownLanguage.data.of({ closeBrackets: { brackets: CLOSED_BRACKETS } }),
    closeBrackets(),
    keymap.of(closeBracketsKeymap),
    wrapSelectionInput(),
  ];
}
