/**
 * The Markdown chain in a background worker: parsing a large document takes seconds, and
 * the page must stay responsive meanwhile. Diagrams are drawn in the page afterwards
 * (Mermaid needs its DOM).
 */
import { createPiecewiseConverter } from './piecewiseConversion';
import type { BodyHtmlReply, BodyHtmlRequest } from './bodyHtmlMessages';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BodyHtmlRequest>) => void) | null;
  postMessage(message: BodyHtmlReply): void;
};

// Kept for the worker's life: converting again after an edit redoes only the changed pieces.
const converter = createPiecewiseConverter();

// The conversions under way, each stoppable: the page may cancel one it no longer wants.
const running = new Map<number, AbortController>();

scope.onmessage = async ({ data }) => {
  const { id } = data;
  if ('cancel' in data) {
    running.get(id)?.abort();
    return;
  }
  const controller = new AbortController();
  running.set(id, controller);
  try {
    const html = await converter.convert(data.markdown, (done, total) => scope.postMessage({ id, done, total }), controller.signal);
    scope.postMessage({ id, html });
  } catch (failure) {
    scope.postMessage({ id, error: failure instanceof Error ? failure.message : String(failure) });
  } finally {
    running.delete(id);
  }
};
