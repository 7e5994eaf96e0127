// @vitest-environment happy-dom
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { pageMoves } from './pageMoves';

let view: EditorView | undefined;
afterEach(() => {
  view?.destroy();
  view = undefined;
  vi.restoreAllMocks();
});

/** An editor with page moves that records each move instead of making it, and a hand-run frame clock. */
function setup() {
  const moves: string[] = [];
  const frames: FrameRequestCallback[] = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
  view = new EditorView({
    parent: document.body,
    state: EditorState.create({
      doc: 'text',
      extensions: pageMoves((_view, forward, extend) => moves.push(`${forward ? 'down' : 'up'}${extend ? '+shift' : ''}`)),
    }),
  });
  const press = (key: string, init: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
    view!.contentDOM.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const runFrame = (time = 0) => frames.splice(0).forEach((frame) => frame(time));
  return { moves, press, runFrame };
}

describe('page moves', () => {
  test('a held key moves one page at once and then at most one per frame', () => {
    const { moves, press, runFrame } = setup();
    expect(press('PageDown')).toBe(true);
    expect(moves).toEqual(['down']);
    for (let i = 0; i < 5; i++) expect(press('PageDown', { repeat: true })).toBe(true);
    expect(moves).toEqual(['down']);
    runFrame();
    expect(moves).toEqual(['down']);
    press('PageDown', { repeat: true });
    press('PageDown', { repeat: true });
    expect(moves).toEqual(['down', 'down']);
    runFrame();
    runFrame();
    expect(moves).toEqual(['down', 'down']);
  });

  test('repeats made before the last move was drawn waited behind it and are dropped', () => {
    const { moves, press, runFrame } = setup();
    const repeatMadeAt = (timeStamp: number) => {
      const event = new KeyboardEvent('keydown', { key: 'PageDown', repeat: true, bubbles: true, cancelable: true });
      Object.defineProperty(event, 'timeStamp', { value: timeStamp });
      view!.contentDOM.dispatchEvent(event);
      return event.defaultPrevented;
    };
    press('PageDown');
    runFrame(1000);
    // Queued while the move was made: stale when it arrives, even though no frame is pending.
    expect(repeatMadeAt(990)).toBe(true);
    expect(moves).toEqual(['down']);
    expect(repeatMadeAt(1010)).toBe(true);
    expect(moves).toEqual(['down', 'down']);
    runFrame(2000);
    // A separate press is never dropped, whenever it was made.
    press('PageDown');
    expect(moves).toEqual(['down', 'down', 'down']);
  });

  test('separate presses before the frame are all made in it', () => {
    const { moves, press, runFrame } = setup();
    press('PageUp');
    press('PageUp');
    press('PageUp');
    expect(moves).toEqual(['up']);
    runFrame();
    expect(moves).toEqual(['up', 'up', 'up']);
    press('PageDown');
    expect(moves).toEqual(['up', 'up', 'up']);
    runFrame();
    expect(moves).toEqual(['up', 'up', 'up', 'down']);
  });

  test.each([
    ['PageDown', { shiftKey: true }, true, ['down+shift']],
    ['PageUp', { shiftKey: true }, true, ['up+shift']],
    ['PageDown', { ctrlKey: true }, false, []],
    ['PageUp', { altKey: true }, false, []],
    ['PageDown', { metaKey: true }, false, []],
    ['ArrowDown', {}, false, []],
  ] as const)('%s with %j: handled %s, moves %j', (key, init, handled, expected) => {
    const { moves, press } = setup();
    expect(press(key, init)).toBe(handled);
    expect(moves).toEqual(expected);
  });
});
