// @vitest-environment happy-dom
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, WidgetType } from '@codemirror/view';
import { afterEach, expect, test, vi } from 'vitest';

import { registerBlockUndo } from './blockUndo';
import { mountEditor, typeText, unmountAll } from './testing/editorHarness';

afterEach(unmountAll);

class CodeBlock extends WidgetType {
  toDOM() {
    const block = document.createElement('div');
    block.className = 'md-codeblock-widget';
    const source = document.createElement('code');
    source.setAttribute('data-block-source', '1');
    source.tabIndex = 0;
    block.appendChild(source);
    return block;
  }
}

const codeBlockOnLine2 = StateField.define({
  create: (state) => {
    const { from, to } = state.doc.line(2);
    return Decoration.set([Decoration.replace({ widget: new CodeBlock(), block: true }).range(from, to)]);
  },
  update: (decorations, tr) => decorations.map(tr.changes),
  provide: (field) => EditorView.decorations.from(field),
});

test('undo and redo go to a focused block source with its own history, else to the document', () => {
  const { view, controller } = mountEditor('text|\ncode\nend');
  view.dispatch({ effects: StateEffect.appendConfig.of(codeBlockOnLine2) });
  typeText(view, '!');
  const source = view.contentDOM.querySelector<HTMLElement>('[data-block-source]')!;
  const handler = vi.fn();
  const unregister = registerBlockUndo(source, handler);

  source.focus();
  controller.runAction('undo');
  controller.runAction('redo');
  expect(handler.mock.calls).toEqual([['undo'], ['redo']]);
  expect(view.state.doc.toString()).toBe('text!\ncode\nend');

  unregister();
  controller.runAction('undo');
  expect(view.state.doc.toString()).toBe('text\ncode\nend');
  expect(handler).toHaveBeenCalledTimes(2);
});
