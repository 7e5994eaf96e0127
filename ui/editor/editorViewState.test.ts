// @vitest-environment happy-dom
import type { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, test } from 'vitest';

import { mountEditor, unmountAll } from './testing/editorHarness';
import { documentOffsetInScroller, scrollTopFor, type EditorViewState } from './viewState';

afterEach(unmountAll);

const longDoc = Array.from({ length: 200 }, (_, i) => `line ${i + 1}`).join('\n');

/** Makes the test page move the content up as the scroller scrolls, as a browser does. */
function emulateScrolling(view: EditorView): void {
  const content = view.contentDOM;
  const rect = content.getBoundingClientRect.bind(content);
  content.getBoundingClientRect = () => {
    const base = rect();
    return new DOMRect(base.x, base.y - view.scrollDOM.scrollTop, base.width, base.height);
  };
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

async function scrollTo(view: EditorView, top: number): Promise<void> {
  view.scrollDOM.scrollTop = top;
  view.scrollDOM.dispatchEvent(new Event('scroll'));
  await nextFrame();
}

describe('view state', () => {
  test('a captured state restores the same selection and scroll position in a new editor', async () => {
    const first = mountEditor(longDoc);
    emulateScrolling(first.view);
    await nextFrame();
    first.view.dispatch({ selection: { anchor: 40, head: 25 } });
    await scrollTo(first.view, 307);
    const captured = first.registry.capture('doc-1')!;
    expect(captured).toMatchObject({ anchor: 40, head: 25, scrollLeft: 0 });
    // The anchor is a line start and the offset lies within that line's block.
    const block = first.view.lineBlockAt(captured.scrollAnchor);
    expect(block.from).toBe(captured.scrollAnchor);
    expect(captured.scrollOffset).toBeGreaterThanOrEqual(0);
    expect(captured.scrollOffset).toBeLessThan(block.height);

    const second = mountEditor(longDoc, { documentId: 'doc-2', initialViewState: captured });
    emulateScrolling(second.view);
    expect(second.view.state.selection.main).toMatchObject({ anchor: 40, head: 25 });
    await nextFrame();
    await nextFrame();
    // The test page lays nothing out, so line heights differ between the two editors; the
    // scroller must end where the new editor's own geometry puts the anchor plus the offset.
    const view = second.view;
    const expected = scrollTopFor(captured, documentOffsetInScroller(view), (pos) => view.lineBlockAt(pos));
    expect(view.scrollDOM.scrollTop).toBe(expected);
    expect(expected).toBeGreaterThanOrEqual(captured.scrollOffset);
  });

  test('an initial state waits for the first activation, and is clamped to the document', async () => {
    const initial: EditorViewState = { anchor: 5000, head: 3, scrollAnchor: 9999, scrollOffset: 0, scrollLeft: 0 };
    const editor = mountEditor('short text', { active: false, initialViewState: initial });
    expect(editor.registry.capture('doc-1')).toEqual(initial);
    expect(editor.view.state.selection.main.head).toBe(0);
    editor.rerender({ active: true });
    expect(editor.view.state.selection.main).toMatchObject({ anchor: 10, head: 3 });
    await nextFrame();
    expect(editor.registry.capture('doc-1')).toMatchObject({ anchor: 10, head: 3, scrollAnchor: 0 });
  });

  test('a hidden editor answers the position captured while it was shown, with the current selection', async () => {
    const editor = mountEditor(longDoc);
    emulateScrolling(editor.view);
    await nextFrame();
    await scrollTo(editor.view, 420);
    const shown = editor.registry.capture('doc-1')!;
    editor.rerender({ active: false });
    // A hidden scroller reports no scroll position; the stored one stands.
    editor.view.scrollDOM.scrollTop = 0;
    editor.view.dispatch({ selection: { anchor: 7 } });
    expect(editor.registry.capture('doc-1')).toEqual({ ...shown, anchor: 7, head: 7 });
  });

  test('the provider follows the document id and goes away on unmount', () => {
    const editor = mountEditor('text');
    expect(editor.registry.has('doc-1')).toBe(true);
    editor.rerender({ documentId: 'doc-9' });
    expect(editor.registry.has('doc-1')).toBe(false);
    expect(editor.registry.has('doc-9')).toBe(true);
    editor.unmount();
    expect(editor.registry.has('doc-9')).toBe(false);
  });

  test('activation reports the cursor line and the visible lines', () => {
    const lines: number[] = [];
    const editor = mountEditor('one\ntwo', {
      active: false,
      initialViewState: { anchor: 5, head: 5, scrollAnchor: 0, scrollOffset: 0, scrollLeft: 0 },
      onCursorLine: (line) => lines.push(line),
    });
    lines.length = 0;
    editor.rerender({ active: true });
    expect(lines.at(-1)).toBe(2);
  });
});
