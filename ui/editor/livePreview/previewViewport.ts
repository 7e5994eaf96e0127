/**
 * Keeps the live preview built around what is visible: when the viewport leaves the built
 * window, or the parse reaches further while the window is incomplete, the window is moved
 * (a transaction of its own, sent after the current update).
 */
import { syntaxTree } from '@codemirror/language';
import type { StateField } from '@codemirror/state';
import { ViewPlugin, type EditorView, type ViewUpdate } from '@codemirror/view';

import { setPreviewWindow, WINDOW_MARGIN, type LivePreviewValue } from './livePreviewField';

/** The window wanted for a viewport. */
export function windowAround(viewport: { from: number; to: number }, length: number): { from: number; to: number } {
  return { from: Math.max(0, viewport.from - WINDOW_MARGIN), to: Math.min(length, viewport.to + WINDOW_MARGIN) };
}

/** The plugin that moves the window of `field` with the viewport. */
export function previewViewport(field: StateField<LivePreviewValue>) {
  return ViewPlugin.fromClass(
    class {
      private scheduled = false;
      /** The tree the window was last moved with; an incomplete window waits for a newer one. */
      private treeAtLastMove: unknown = null;

      constructor(private readonly view: EditorView) {
        this.check();
      }

      update(update: ViewUpdate): void {
        const treeGrew = syntaxTree(update.state) !== syntaxTree(update.startState);
        if (update.viewportChanged || update.docChanged || treeGrew || update.geometryChanged) this.check();
      }

      private check(): void {
        if (this.scheduled) return;
        const value = this.view.state.field(field, false);
        if (!value) return;
        const { from, to } = this.view.viewport;
        const inside = value.window.from <= from && to <= value.window.to;
        if (inside && value.complete) return;
        this.scheduled = true;
        queueMicrotask(() => {
          this.scheduled = false;
          const current = this.view.state.field(field, false);
          if (!current) return;
          const wanted = windowAround(this.view.viewport, this.view.state.doc.length);
          const same = current.window.from === wanted.from && current.window.to === wanted.to;
          const tree = syntaxTree(this.view.state);
          if (same && (current.complete || tree === this.treeAtLastMove)) return;
          this.treeAtLastMove = tree;
          this.view.dispatch({ effects: setPreviewWindow.of(wanted) });
        });
      }
    },
  );
}
