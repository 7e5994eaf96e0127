// @vitest-environment happy-dom
import { afterEach, expect, test, vi } from 'vitest';

import { mountEditor, typeText, unmountAll } from './testing/editorHarness';

afterEach(() => {
  unmountAll();
  vi.restoreAllMocks();
});

test('typewriter mode, once turned on, centres the cursor once per frame, and stops when turned off', () => {
  const editor = mountEditor('one\ntwo|');
  const view = editor.view;
  const frames: FrameRequestCallback[] = [];
  vi.spyOn(view.dom.ownerDocument.defaultView!, 'requestAnimationFrame').mockImplementation((callback: FrameRequestCallback) => frames.push(callback));
  editor.rerender({ typewriter: true });
  const runFrames = () => frames.splice(0).forEach((frame) => frame(0));
  const dispatch = vi.spyOn(view, 'dispatch');

  typeText(view, 'a');
  typeText(view, 'b');
  view.dispatch({ selection: { anchor: 1 } });
  dispatch.mockClear();
  runFrames();
  // One scroll for three updates, and it changes nothing but the scroll position.
  expect(dispatch).toHaveBeenCalledTimes(1);
  expect(dispatch.mock.calls[0][0]).toEqual({ effects: expect.anything() });
  expect(view.state.doc.toString()).toBe('one\ntwoab');
  runFrames();
  expect(dispatch).toHaveBeenCalledTimes(1);

  editor.rerender({ typewriter: false });
  typeText(view, 'c');
  dispatch.mockClear();
  runFrames();
  expect(dispatch).not.toHaveBeenCalled();
});
