/**
 * Typewriter mode: the line being edited stays in the vertical centre. Updates that move
 * the cursor or change the text schedule one centring scroll for the next animation frame,
 * so a burst of updates costs one scroll.
 */
import type { Extension } from '@codemirror/state';
import { EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';

/** Whether an update should bring the cursor back to the centre. */
export function needsTypewriterScroll(update: ViewUpdate): boolean {
  return update.selectionSet || update.docChanged;
}

class TypewriterScroll {
  private frame = 0;

  constructor(private readonly view: EditorView) {}

  /** The window the editor lives in (a preview window has its own frames). */
  private get window(): Window {
    return this.view.dom.ownerDocument.defaultView ?? window;
  }

  update(update: ViewUpdate): void {
    if (this.frame || !needsTypewriterScroll(update)) return;
    this.frame = this.window.requestAnimationFrame(() => {
      this.frame = 0;
      const view = this.view;
      if (!view.dom.isConnected) return;
      view.dispatch({ effects: EditorView.scrollIntoView(view.state.selection.main.head, { y: 'center' }) });
    });
  }

  destroy(): void {
    if (this.frame) this.window.cancelAnimationFrame(this.frame);
    this.frame = 0;
  }
}

/** Keeps the main cursor vertically centred. */
export function typewriterScrolling(): Extension {
  return ViewPlugin.fromClass(TypewriterScroll);
}
