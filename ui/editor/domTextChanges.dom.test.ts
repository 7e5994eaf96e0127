// @vitest-environment happy-dom
/**
 * Text the web view writes into the editor's DOM itself (a multi-line insertion makes new line
 * elements the view has not drawn) is read back from the DOM. That read may start well before
 * the insertion, across block widgets: the text outside the insertion must come back unchanged.
 */
import { EditorState, StateField } from '@codemirror/state';
import { Decoration, EditorView, WidgetType } from '@codemirror/view';
import { afterEach, beforeAll, describe, expect, test } from 'vitest';

import { loadKatex } from './livePreview/mathRender';
import { mountEditor, unmountAll } from './testing/editorHarness';

// KaTeX loaded first, so a math block typesets while its test runs, not after the page is gone.
beforeAll(() => loadKatex());
afterEach(unmountAll);

/**
 * Does to the end of the content what WebKit's `insertText` of "\nX\n" does there: new line
 * elements after the last one, the text written into a new text node. A text node the view
 * has not drawn makes it read the whole document back.
 */
function insertLinesAsTheWebViewDoes(view: EditorView): Promise<void> {
  const line = (child: Node) => {
    const element = document.createElement('div');
    element.className = 'cm-line';
    element.appendChild(child);
    view.contentDOM.appendChild(element);
  };
  const text = document.createTextNode('');
  line(document.createElement('br'));
  line(text);
  line(document.createElement('br'));
  text.data = 'X';
  return new Promise((resolve) => setTimeout(resolve, 20));
}

/** A plain block widget (no preview code): a grey box for its lines. */
class BoxWidget extends WidgetType {
  toDOM(): HTMLElement {
    const box = document.createElement('div');
    box.textContent = 'box';
    return box;
  }
}

/** Block widgets over the lines that start with "#" (`from`…`to` of each), or a point widget at "@". */
const boxes = StateField.define({
  create: (state: EditorState) => {
    const ranges = [];
    for (let n = 1; n <= state.doc.lines; n++) {
      const line = state.doc.line(n);
      if (line.text.startsWith('#')) ranges.push(Decoration.replace({ widget: new BoxWidget(), block: true }).range(line.from, line.to));
      if (line.text === '@') ranges.push(Decoration.widget({ widget: new BoxWidget(), block: true, side: 1 }).range(line.to));
    }
    return Decoration.set(ranges, true);
  },
  update: (value, tr) => value.map(tr.changes),
  provide: (field) => EditorView.decorations.from(field),
});

describe('text written into the DOM by the web view', () => {
  test.each([
    ['a block widget before a blank line', 'a\n#box\n\nb\n'],
    ['two block widgets in a row', '#one\n#two\nb\n'],
    ['a block widget on the first line', '#box\n\nb\n'],
    ['a widget placed after a line', 'a\n@\n\nb\n'],
  ])('keeps every line break with %s', async (_, doc) => {
    const parent = document.body.appendChild(document.createElement('div'));
    const view = new EditorView({ state: EditorState.create({ doc, selection: { anchor: doc.length }, extensions: boxes }), parent });
    try {
      await insertLinesAsTheWebViewDoes(view);
      expect(view.state.doc.toString()).toBe(doc + '\nX\n');
    } finally {
      view.destroy();
      parent.remove();
    }
  });

  test.each([
    ['a code block', 'a\n\n## H\n\n```js\nx\n```\n\n## M\n\nc\n', '.md-codeblock-widget'],
    ['a math block', 'p\n\n$$\nx^2\n$$\n\nq\n', '.md-math-block'],
  ])('keeps the blank line after %s in the live preview', async (_, doc, selector) => {
    const { view, host } = mountEditor(doc, { mode: 'preview', locale: 'en' });
    for (let i = 0; i < 100 && !host.querySelector(selector); i++) await new Promise((resolve) => setTimeout(resolve, 20));
    expect(host.querySelector(selector)).not.toBeNull();
    view.dispatch({ selection: { anchor: doc.length } });
    await insertLinesAsTheWebViewDoes(view);
    expect(view.state.doc.toString()).toBe(doc + '\nX\n');
  });
});
