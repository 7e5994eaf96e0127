/**
 * Where a widget stands in the document. Widgets record their range when built
 * (`data-block-from`, `data-block-to`, `data-block-len`) and compute their current position from
 * the DOM whenever they act, since edits elsewhere move them without rebuilding them.
 */
import { EditorSelection } from '@codemirror/state';
import { WidgetType, type EditorView } from '@codemirror/view';

import { previewBlockRange } from '../previewBlocks';
import type { Span } from './unitBuilder';

/**
 * A widget over a range of the document. The range is where it was built; widgets are mapped
 * through later edits without being rebuilt, so only the length stays true (see `widgetRange`).
 * Events inside it are its own.
 */
export abstract class RangedWidget extends WidgetType {
  constructor(
    readonly from: number,
    readonly to: number,
  ) {
    super();
  }

  get length(): number {
    return this.to - this.from;
  }

  ignoreEvent(): boolean {
    return true;
  }
}

/** Records a widget's range on its element. */
export function recordRange(element: HTMLElement, from: number, to: number): void {
  element.setAttribute('data-block-from', String(from));
  element.setAttribute('data-block-to', String(to));
  element.setAttribute('data-block-len', String(to - from));
}

/** The current range of a widget element, or null when it cannot be told. */
export function widgetRange(view: EditorView, element: HTMLElement): Span | null {
  return previewBlockRange(view, element);
}

/**
 * The position a click at (`x`, `y`) on a widget over `range` stands for: the view's own answer
 * when it lies in the range, else a guess proportional to where in the widget's box the click
 * fell (mostly by height, for wrapped formulas).
 */
export function proportionalPosition(
  range: Span,
  mapped: number | null,
  box: { left: number; top: number; width: number; height: number },
  x: number,
  y: number,
): number {
  if (mapped !== null && mapped > range.from && mapped < range.to) return mapped;
  if (box.width <= 0 || box.height <= 0) return range.from;
  const clamp = (n: number) => Math.max(0, Math.min(1, n));
  const length = Math.max(1, range.to - range.from);
  const fraction = 0.82 * clamp((y - box.top) / box.height) + 0.18 * clamp((x - box.left) / box.width);
  const pos = range.from + Math.floor(length * fraction);
  return Math.max(range.from, Math.min(Math.max(range.from, range.to - 1), pos));
}

/** Puts the cursor into the source of the widget element that was clicked (which reveals it). */
export function placeCursorFromClick(view: EditorView, element: HTMLElement, event: MouseEvent): boolean {
  if (event.button !== 0 || view.state.readOnly) return false;
  const range = widgetRange(view, element);
  if (!range) return false;
  const head = view.state.selection.main.head;
  if (head > range.from && head < range.to) return false;
  const rect = element.getBoundingClientRect();
  const mapped = view.posAtCoords({ x: event.clientX, y: event.clientY }, false);
  const pos = proportionalPosition(range, mapped, rect, event.clientX, event.clientY);
  event.preventDefault();
  view.dispatch({ selection: EditorSelection.cursor(pos), scrollIntoView: true });
  view.focus();
  return true;
}
