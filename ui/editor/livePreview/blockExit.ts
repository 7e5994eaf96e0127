/**
 * Moving the cursor out of a preview block into the editor's text, and deleting a block.
 */
import { EditorSelection, type Text } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import type { Span } from './unitBuilder';
import { widgetRange } from './widgetPosition';

/** Which side of a block the cursor goes to. */
export type ExitSide = 'before' | 'after';

/**
 * Leaves the block `element` to the text: before it (end of the line above) or after it;
 * with `createLine`, a block at the document's end gets a new empty line below it first.
 */
export function leaveBlock(view: EditorView, element: HTMLElement, side: ExitSide, createLine = false): void {
  const range = widgetRange(view, element);
  if (!range) return;
  const doc = view.state.doc;
  if (createLine && side === 'after' && range.to >= doc.length) {
    view.dispatch({
      changes: { from: doc.length, insert: '\n' },
      selection: EditorSelection.cursor(doc.length + 1),
      userEvent: 'input.block-exit',
      scrollIntoView: true,
    });
    view.focus();
    return;
  }
  view.dispatch({ selection: EditorSelection.cursor(exitPosition(view.state.doc, range, side)), scrollIntoView: true });
  view.focus();
}

/** Where the cursor goes when it leaves a block over `range` on `side`. */
export function exitPosition(doc: Text, range: Span, side: ExitSide): number {
  if (side === 'before') {
    const first = doc.lineAt(range.from);
    return first.number > 1 ? doc.line(first.number - 1).to : first.from;
  }
  return doc.sliceString(range.to, range.to + 1) === '\n' ? range.to + 1 : range.to;
}

/** Deletes the block `element` with one following line break; the cursor stays at its start. */
export function deleteBlock(view: EditorView, element: HTMLElement): void {
  const range = widgetRange(view, element);
  if (!range) return;
  const to = view.state.doc.sliceString(range.to, range.to + 1) === '\n' ? range.to + 1 : range.to;
  view.dispatch({
    changes: { from: range.from, to },
    selection: EditorSelection.cursor(range.from),
    userEvent: 'delete.block',
    scrollIntoView: true,
  });
  view.focus();
}
