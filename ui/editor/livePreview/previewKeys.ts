/**
 * The keys of preview mode that create or enter preview blocks: Enter closes a pending fence
 * or a fence or math opening, opens a line above a heading or beside a block; the arrows enter
 * the block next to the cursor's line.
 */
import { syntaxTree } from '@codemirror/language';
import { EditorSelection, type EditorState, type StateField, type TransactionSpec } from '@codemirror/state';
import type { EditorView, KeyBinding } from '@codemirror/view';

import type { LivePreviewValue } from './livePreviewField';
import { FENCE_LINE, pendingFenceField, setPendingFences } from './pendingFences';
import { blockElementAt, enterSource, hasSource } from './sourceBlock';
import { enterTableCell, isTableBlock } from '../tables/tableEntry';
import type { Span } from './unitBuilder';

const HEADING_START = /^\s{0,3}#{1,6}(?:\s|$)/;
const MATH_OPENING = /^\$\$\s*$/;

/** The preview block ranges of a state (empty outside preview mode). */
function blockRanges(state: EditorState, field: StateField<LivePreviewValue>): Span[] {
  const value = state.field(field, false);
  const ranges: Span[] = [];
  value?.atomicBlocks.between(0, state.doc.length, (from, to) => {
    ranges.push({ from, to });
  });
  return ranges;
}

/** Enters the block element over exactly `from` (when `edge` is "start") or ending at it. */
export function enterBlockAt(view: EditorView, pos: number, edge: 'start' | 'end'): boolean {
  const element = blockElementAt(view, pos, edge);
  if (!element) return false;
  if (hasSource(element)) return enterSource(view, element, edge === 'start');
  // A table is entered at its first cell from above and at its last from below.
  if (isTableBlock(element)) return enterTableCell(element, edge === 'start' ? 'first' : 'last');
  element.focus();
  return document.activeElement === element;
}

/**
 * Enters the block starting at `pos` as soon as it exists, trying on the next four frames;
 * the caret goes to the start of its source, or to its end when `caretAtEnd`.
 */
export function enterBlockSoon(view: EditorView, pos: number, caretAtEnd = false): void {
  let tries = 4;
  const enter = () => {
    if (!caretAtEnd) return enterBlockAt(view, pos, 'start');
    const element = blockElementAt(view, pos, 'start');
    return !!element && hasSource(element) && enterSource(view, element, false);
  };
  const attempt = () => {
    if (!view.dom.isConnected || enter() || --tries <= 0) return;
    requestAnimationFrame(attempt);
  };
  requestAnimationFrame(attempt);
}

/** The transaction that closes the opening on the cursor's line (fence or "$$"), or null. */
export function closeOpening(state: EditorState): { spec: TransactionSpec; blockStart: number } | null {
  const { main } = state.selection;
  if (!main.empty) return null;
  const line = state.doc.lineAt(main.head);
  if (main.head !== line.to) return null;
  const fence = FENCE_LINE.exec(line.text);
  if (!fence && !MATH_OPENING.test(line.text)) return null;
  // A display formula is read within one block of text, so its closing follows directly;
  // a fence gets an empty line between (the empty code line of the new block).
  const insert = fence ? '\n\n' + fence[1] : '\n$$';
  const pending = state.field(pendingFenceField, false) ?? [];
  const remaining = pending.filter((pos) => pos !== line.from).map((pos) => (pos > line.to ? pos + insert.length : pos));
  return {
    spec: {
      changes: { from: line.to, insert },
      selection: EditorSelection.cursor(line.to + insert.length),
      effects: setPendingFences.of(remaining),
      userEvent: 'input.block',
      scrollIntoView: true,
    },
    blockStart: line.from,
  };
}

/** The closed fenced code block (both fences) whose opening line starts at `lineStart`, or null. */
function closedFenceAt(state: EditorState, lineStart: number): Span | null {
  for (let node: ReturnType<ReturnType<typeof syntaxTree>['resolveInner']> | null = syntaxTree(state).resolveInner(lineStart, 1); node; node = node.parent) {
    if (node.name === 'FencedCode') {
      return node.getChildren('CodeMark').length >= 2 && node.from === lineStart ? { from: node.from, to: node.to } : null;
    }
  }
  return null;
}

/** The Enter bindings and arrow bindings of preview mode for the field. */
export function previewKeyBindings(field: StateField<LivePreviewValue>): KeyBinding[] {
  const active = (view: EditorView) => view.state.field(field, false) !== undefined;

  const enter = (view: EditorView): boolean => {
    if (!active(view) || view.state.readOnly) return false;
    const state = view.state;
    const { main } = state.selection;
    const line = state.doc.lineAt(main.head);
    const pending = state.field(pendingFenceField, false) ?? [];
    const isPending = pending.includes(line.from);

    // 2. A line above a heading.
    if (!isPending && main.empty && main.head === line.from && HEADING_START.test(line.text)) {
      view.dispatch({ changes: { from: line.from, insert: '\n' }, selection: EditorSelection.cursor(line.from), userEvent: 'input', scrollIntoView: true });
      return true;
    }
    // 3. A line before or after a block.
    if (!isPending && main.empty) {
      for (const block of blockRanges(state, field)) {
        if (main.head === block.from) {
          view.dispatch({ changes: { from: block.from, insert: '\n' }, selection: EditorSelection.cursor(block.from), userEvent: 'input', scrollIntoView: true });
          return true;
        }
        if (main.head === block.to) {
          view.dispatch({ changes: { from: block.to, insert: '\n' }, selection: EditorSelection.cursor(block.to + 1), userEvent: 'input', scrollIntoView: true });
          return true;
        }
      }
    }
    // 1. and 4. Closing an opening (an existing closed block is entered instead).
    if (!isPending && main.empty && main.head === line.to && FENCE_LINE.test(line.text)) {
      const existing = closedFenceAt(state, line.from);
      if (existing) {
        enterBlockSoon(view, existing.from);
        return true;
      }
    }
    const close = closeOpening(state);
    if (!close) return false;
    view.dispatch(close.spec);
    enterBlockSoon(view, close.blockStart);
    return true;
  };

  const arrow = (direction: 'down' | 'up', onlyAtEdge: boolean) => (view: EditorView): boolean => {
    if (!active(view) || view.state.readOnly) return false;
    const { main } = view.state.selection;
    if (!main.empty) return false;
    const line = view.state.doc.lineAt(main.head);
    if (direction === 'down') {
      if (onlyAtEdge && main.head !== line.to) return false;
      if (line.to + 1 > view.state.doc.length) return false;
      return enterBlockAt(view, line.to + 1, 'start');
    }
    if (onlyAtEdge && main.head !== line.from) return false;
    if (line.from - 1 < 0) return false;
    return enterBlockAt(view, line.from - 1, 'end');
  };

  return [
    { key: 'Enter', run: enter },
    { key: 'ArrowDown', run: arrow('down', false) },
    { key: 'ArrowRight', run: arrow('down', true) },
    { key: 'ArrowUp', run: arrow('up', false) },
    { key: 'ArrowLeft', run: arrow('up', true) },
  ];
}
