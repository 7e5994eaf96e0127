/**
 * Runs the Markdown chain in one long-lived background worker, so converting a large
 * document never freezes the page. Where no worker can run (no Worker in this
 * environment, or the worker failed to start or broke), the chain runs in the page
 * instead: the conversion is the same either way, only where it runs differs.
 */
import type { BodyHtmlReply, BodyHtmlRequest } from './bodyHtmlMessages';
import type { PieceProgress } from './piecewiseConversion';

/** Runs the chain in the page (the fallback). */
export type InPageChain = (markdown: string, onProgress?: PieceProgress, signal?: AbortSignal) => Promise<string>;

/** Where conversions run now: not started yet, in the worker, or in the page. */
export type ChainState = 'idle' | 'worker' | 'page';

interface Pending {
  markdown: string;
  onProgress?: PieceProgress;
  signal?: AbortSignal;
  resolve(html: string): void;
  reject(failure: Error): void;
}

export function createBackgroundChain(
  inPage: InPageChain,
  startWorker: (() => Worker) | undefined = defaultWorkerFactory(),
) {
  let worker: Worker | undefined;
  let state: ChainState = 'idle';
  let nextId = 1;
  const pending = new Map<number, Pending>();

  // The worker broke: everything it still owed is converted in the page.
  function abandonWorker(): void {
    worker?.terminate();
    worker = undefined;
    state = 'page';
    const owed = [...pending.values()];
    pending.clear();
    for (const job of owed) inPage(job.markdown, job.onProgress, job.signal).then(job.resolve, job.reject);
  }

  function ensureWorker(): Worker | undefined {
    if (worker || state === 'page') return worker;
    if (!startWorker) {
      state = 'page';
      return undefined;
    }
    try {
      worker = startWorker();
    } catch {
      state = 'page';
      return undefined;
    }
    state = 'worker';
    worker.onmessage = ({ data }: MessageEvent<BodyHtmlReply>) => {
      const job = pending.get(data.id);
      if (!job) return;
      if ('done' in data) {
        job.onProgress?.(data.done, data.total);
        return;
      }
      pending.delete(data.id);
      if ('html' in data) job.resolve(data.html);
      else job.reject(new Error(data.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      abandonWorker();
    };
    worker.onmessageerror = abandonWorker;
    return worker;
  }

  /**
   * The chain's HTML for `markdown`; `onProgress` hears how many of its pieces are done.
   * Aborting `signal` rejects at once with its reason and stops the conversion.
   */
  function convert(markdown: string, onProgress?: PieceProgress, signal?: AbortSignal): Promise<string> {
    if (signal?.aborted) return Promise.reject(signal.reason);
    const running = ensureWorker();
    if (!running) return inPage(markdown, onProgress, signal);
    return new Promise<string>((resolve, reject) => {
      const id = nextId++;
      const stop = () => {
        if (!pending.delete(id)) return;
        worker?.postMessage({ id, cancel: true } satisfies BodyHtmlRequest);
        reject(signal!.reason);
      };
      const settle = <T>(answer: (value: T) => void) => (value: T) => {
        signal?.removeEventListener('abort', stop);
        answer(value);
      };
      pending.set(id, { markdown, onProgress, signal, resolve: settle(resolve), reject: settle(reject) });
      signal?.addEventListener('abort', stop, { once: true });
      running.postMessage({ id, markdown } satisfies BodyHtmlRequest);
    });
  }

  return { convert, state: () => state };
}

function defaultWorkerFactory(): (() => Worker) | undefined {
  if (typeof Worker !== 'function' || typeof window === 'undefined') return undefined;
  return () => new Worker(new URL('./bodyHtmlWorker.ts', import.meta.url), { type: 'module' });
}
