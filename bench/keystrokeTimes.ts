/** Keystroke costs measured in the page: each typed character to the end of its task and to the next frame. */
import type { Editor } from '../e2e/harness';

/** Milliseconds per keystroke: to the end of its task, and to the next frame. */
export interface KeyTimes {
  task: number[];
  frame: number[];
}

/**
 * Times typed characters, each typed once the previous has been painted, until `count`
 * keys have been typed or `ms` milliseconds have gone by.
 */
export function typeAndTime(e: Editor, count: number, ms = 24 * 3600 * 1000): Promise<KeyTimes> {
  return e.browser.executeAsync(
    (n: number, duration: number, done: (times: KeyTimes) => void) => {
      const times: KeyTimes = { task: [], frame: [] };
      const until = performance.now() + duration;
      const step = () => {
        const started = performance.now();
        document.execCommand('insertText', false, 'x');
        setTimeout(() => times.task.push(performance.now() - started), 0);
        requestAnimationFrame(() =>
          setTimeout(() => {
            times.frame.push(performance.now() - started);
            if (times.frame.length < n && performance.now() < until) step();
            else done(times);
          }, 0),
        );
      };
      step();
    },
    count,
    ms,
  );
}
