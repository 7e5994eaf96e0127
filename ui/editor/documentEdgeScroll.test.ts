// @vitest-environment happy-dom
import { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, it } from 'vitest';

import { documentEdge } from './documentEdgeScroll';
import { mountEditor, unmountAll } from './testing/editorHarness';

afterEach(() => unmountAll());

describe('scrolling to the edges of the document', () => {
  it.each([
    [0, 10, 'start'],
    [10, 10, 'end'],
    [0, 0, 'start'],
    [5, 10, null],
  ] as const)('position %i of %i is at edge %s', (head, length, edge) => {
    expect(documentEdge(head, length)).toBe(edge);
  });

  it('shows the padding when the cursor goes to the first or last position', () => {
    const editor = mountEditor('one\ntwo\nthree|');
    const scroller = editor.view.scrollDOM;
    // A page with room to scroll: 1000 px of content in a 300 px window.
    Object.defineProperty(scroller, 'scrollHeight', { configurable: true, get: () => 1000 });
    Object.defineProperty(scroller, 'clientHeight', { configurable: true, get: () => 300 });
    const moveTo = (anchor: number) => {
      editor.view.dispatch({ selection: { anchor }, scrollIntoView: true });
      (editor.view as unknown as { measure(): void }).measure();
    };
    scroller.scrollTop = 40;
    moveTo(0);
    expect(scroller.scrollTop).toBe(0);
    moveTo(editor.view.state.doc.length);
    expect(scroller.scrollTop).toBe(700);
    // Elsewhere, and for explicit placements, the usual scrolling decides.
    scroller.scrollTop = 123;
    moveTo(5);
    expect(scroller.scrollTop).toBe(123);
    editor.view.dispatch({ effects: EditorView.scrollIntoView(0, { y: 'center' }) });
    (editor.view as unknown as { measure(): void }).measure();
    expect(scroller.scrollTop).toBe(123);
  });
});
