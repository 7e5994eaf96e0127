/**
 * Mounting editors in a test page (happy-dom) and driving them as a user would: typing
 * goes through the view's input handlers, keys through its keymaps.
 */
import { EditorSelection } from '@codemirror/state';
import { EditorView, runScopeHandlers } from '@codemirror/view';

import { EditorController } from '../editorController';
import type { EditorProps } from '../editorProps';
import { ViewStateProviders } from '../viewStateProviders';
import { parseCursorDoc } from './cursorDoc';

/** A mounted editor with its host, its registry and the properties it was last given. */
export interface MountedEditor {
  controller: EditorController;
  view: EditorView;
  host: HTMLElement;
  registry: ViewStateProviders;
  readonly props: EditorProps;
  /** Applies changed properties, as a re-render of the shell would. */
  rerender(changes: Partial<EditorProps>): void;
  /** Unmounts the editor and removes the host. */
  unmount(): void;
}

const mounted: MountedEditor[] = [];

// happy-dom fires "selectionchange" synchronously inside Selection calls, which CodeMirror
// makes while it updates; browsers fire it later, as a task. Do the same here.
if (typeof document !== 'undefined') {
  const dispatch = document.dispatchEvent.bind(document);
  document.dispatchEvent = (event: Event) => {
    if (event.type !== 'selectionchange') return dispatch(event);
    setTimeout(() => dispatch(event));
    return true;
  };
}

/** Mounts an editor with `value` (cursor marks allowed) and the given properties. */
export function mountEditor(value: string, props: Partial<EditorProps> = {}): MountedEditor {
  const host = document.createElement('div');
  document.body.appendChild(host);
  const registry = new ViewStateProviders();
  const hasMarks = /[|«»]/.test(value) && !props.value;
  const parsed = hasMarks ? parseCursorDoc(value) : { doc: value, selection: null };
  let current: EditorProps = {
    documentId: 'doc-1',
    value: parsed.doc,
    mode: 'source',
    ...props,
    services: { isMac: false, viewStates: registry, showContextMenu: () => {}, ...props.services },
  };
  // Like the shell, the next render passes the text the editor last reported.
  const toEditor = (given: EditorProps): EditorProps => ({
    ...given,
    onChange: (text) => {
      current = { ...current, value: text };
      given.onChange?.(text);
    },
  });
  const controller = new EditorController(host, toEditor(current));
  const view = controller.getView()!;
  if (parsed.selection) view.dispatch({ selection: parsed.selection });
  const editor: MountedEditor = {
    controller,
    view,
    host,
    registry,
    get props() {
      return current;
    },
    rerender(changes) {
      current = { ...current, ...changes };
      controller.update(toEditor(current));
    },
    unmount() {
      controller.destroy();
      host.remove();
    },
  };
  mounted.push(editor);
  return editor;
}

/** Unmounts every editor mounted so far (for `afterEach`). */
export function unmountAll(): void {
  for (const editor of mounted.splice(0)) editor.unmount();
}

/** A keydown event as the browser would send it. */
export function keyEvent(init: KeyboardEventInit & { keyCode?: number }): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  // happy-dom does not take keyCode from the init; the keymap uses it for shifted keys.
  if (init.keyCode !== undefined) Object.defineProperty(event, 'keyCode', { value: init.keyCode });
  return event;
}

/** Runs the view's keymaps on a key; returns whether a binding handled it. */
export function pressKey(view: EditorView, init: KeyboardEventInit & { keyCode?: number }): boolean {
  return runScopeHandlers(view, keyEvent(init), 'editor');
}

/** Types `text` at the selection the way the view's DOM input does: input handlers first. */
export function typeText(view: EditorView, text: string): void {
  const { from, to } = view.state.selection.main;
  const insert = () =>
    view.state.update({
      changes: { from, to, insert: text },
      selection: EditorSelection.cursor(from + text.length),
      userEvent: 'input.type',
    });
  if (view.state.facet(EditorView.inputHandler).some((handler) => handler(view, from, to, text, insert))) return;
  view.dispatch(insert());
}
