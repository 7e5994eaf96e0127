/**
 * The common part of preview block widgets: the recorded range, identity by kind-specific
 * content, DOM kept across rebuilds (`updateDOM` refreshes it in place), events left to the
 * block, and margin clicks that put the cursor beside the block.
 */
import { EditorSelection } from '@codemirror/state';
import type { EditorView, WidgetType } from '@codemirror/view';

import { RangedWidget, recordRange, widgetRange } from './widgetPosition';

/** A preview block widget. */
export abstract class PreviewBlockWidget extends RangedWidget {
  /** Whether the kind-specific content equals `other`'s. */
  protected abstract sameContent(other: this): boolean;
  /** Builds the block's element (the range is recorded by the caller). */
  protected abstract build(view: EditorView): HTMLElement;
  /** Refreshes a kept element for this widget's content; false to have it rebuilt. */
  protected abstract refresh(element: HTMLElement, view: EditorView): boolean;

  eq(other: WidgetType): boolean {
    return other instanceof this.constructor && (other as this).length === this.length && this.sameContent(other as this);
  }

  toDOM(view: EditorView): HTMLElement {
    const element = this.build(view);
    recordRange(element, this.from, this.to);
    return element;
  }

  updateDOM(element: HTMLElement, view: EditorView): boolean {
    if (!this.refresh(element, view)) return false;
    recordRange(element, this.from, this.to);
    return true;
  }
}

/** Content element of a block, for margin clicks. */
export const BLOCK_CONTENT = 'data-block-content';

/**
 * A press on the block element itself (not its content) above the content moves the cursor to
 * the end of the nearest non-blank line above; below it, to the start of the nearest non-blank
 * line below.
 */
export function handleMarginClicks(view: EditorView, block: HTMLElement, content: HTMLElement): void {
  content.setAttribute(BLOCK_CONTENT, '1');
  block.addEventListener('mousedown', (event) => {
    if (event.target !== block || event.button !== 0) return;
    const range = widgetRange(view, block);
    if (!range) return;
    const rect = content.getBoundingClientRect();
    const doc = view.state.doc;
    let pos: number;
    if (event.clientY < rect.top) {
      pos = range.from;
      for (let n = doc.lineAt(range.from).number - 1; n >= 1; n--) {
        const line = doc.line(n);
        if (line.text.trim()) {
          pos = line.to;
          break;
        }
      }
    } else if (event.clientY > rect.bottom) {
      pos = range.to;
      for (let n = doc.lineAt(range.to).number + 1; n <= doc.lines; n++) {
        const line = doc.line(n);
        if (line.text.trim()) {
          pos = line.from;
          break;
        }
      }
    } else return;
    event.preventDefault();
    view.dispatch({ selection: EditorSelection.cursor(pos), scrollIntoView: true });
    view.focus();
  });
}
