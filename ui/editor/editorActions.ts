/**
 * Running editor actions by id. Features register their handlers through the
 * `editorActionHandlers` facet, so the set of available actions is whatever the installed
 * extensions provide; the key bindings, the context menu and the shell's `runAction` all
 * come through `runEditorAction`.
 */
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { editorActionGroup, isEditorActionId, type EditorActionId } from './actionIds';

/** Carries out one action; returns false when it does not apply here (the key goes on). */
export type EditorActionHandler = (view: EditorView) => boolean;

/** A set of handlers by action id. */
export type EditorActionHandlerMap = Partial<Record<EditorActionId, EditorActionHandler>>;

/**
 * Handlers of editor actions. When several extensions handle the same id, the one with the
 * highest precedence (or, at equal precedence, the earliest) wins.
 */
export const editorActionHandlers = Facet.define<EditorActionHandlerMap, EditorActionHandlerMap>({
  combine(maps) {
    const merged: EditorActionHandlerMap = {};
    for (const map of maps) {
      for (const [id, handler] of Object.entries(map) as [EditorActionId, EditorActionHandler][]) {
        merged[id] ??= handler;
      }
    }
    return merged;
  },
});

/**
 * What became of a request: `done`, `declined` (the handler found nothing to do),
 * `unavailable` (a known id whose feature is not installed) or `unknown` (not an action id).
 */
export type EditorActionOutcome = 'done' | 'declined' | 'unavailable' | 'unknown';

/** Runs the action `id` in `view`. Unknown ids do nothing; unavailable ones leave a console note. */
export function runEditorAction(view: EditorView, id: string): EditorActionOutcome {
  if (!isEditorActionId(id)) return 'unknown';
  const handler = view.state.facet(editorActionHandlers)[id];
  if (!handler) {
    console.info(`editor action "${id}" (${editorActionGroup(id)}) is not available in this build`);
    return 'unavailable';
  }
  return handler(view) ? 'done' : 'declined';
}

/** Whether `id` has a handler in this editor. */
export function hasEditorAction(view: EditorView, id: EditorActionId): boolean {
  return view.state.facet(editorActionHandlers)[id] !== undefined;
}
