import { afterEach, describe, expect, test, vi } from 'vitest';

import { APP_RENDERED, BOOT_START, mark, markRenderedOnScreen } from './bootMarks';

describe('the rendered mark', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    performance.clearMarks();
    performance.clearMeasures();
  });

  test('comes in the frame after the rendered one, once that one was painted', () => {
    const frames: FrameRequestCallback[][] = [[]];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames[frames.length - 1].push(callback));
    const runFrame = () => {
      const due = frames[frames.length - 1];
      frames.push([]);
      due.forEach((callback) => callback(performance.now()));
    };
    mark(BOOT_START);
    markRenderedOnScreen();
    runFrame();
    expect(performance.getEntriesByName(APP_RENDERED)).toHaveLength(0);
    runFrame();
    expect(performance.getEntriesByName(APP_RENDERED)).toHaveLength(1);
  });
});
