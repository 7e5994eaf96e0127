/** A watch in the page for the longest stretch the page's main thread could run no task. */
import type { Editor } from '../e2e/harness';

/** The page's watch, installed by `installBlockWatch`. */
export interface BlockWatch {
  /** Starts watching (forgets what was seen before). */
  start(): void;
  /** Stops watching; answers the longest stretch since start, in ms. */
  stop(): number;
}

/**
 * Installs `window.__blockWatch` in the page: between start and stop, a message bounces
 * between two ports, and the longest gap between two of them is the longest stretch no task
 * could run.
 */
export function installBlockWatch(e: Editor): Promise<unknown> {
  return e.browser.execute(() => {
    let longest = 0;
    let last = 0;
    let watching = false;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (watching) channel.port2.postMessage(null);
    };
    (window as unknown as { __blockWatch: BlockWatch }).__blockWatch = {
      start() {
        longest = 0;
        last = performance.now();
        watching = true;
        channel.port2.postMessage(null);
      },
      stop() {
        watching = false;
        return Math.max(longest, performance.now() - last);
      },
    };
    return true;
  });
}
