/**
 * The Markdown chain in a background worker: parsing a large document takes seconds, and
 * the page must stay responsive meanwhile. Diagrams are drawn in the page afterwards
 * (Mermaid needs its DOM).
 */
import { convertToBodyHtml } from './exportProcessor';
import type { BodyHtmlReply, BodyHtmlRequest } from './bodyHtmlMessages';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BodyHtmlRequest>) => void) | null;
  postMessage(message: BodyHtmlReply): void;
};

scope.onmessage = async ({ data: { id, markdown } }) => {
  try {
    scope.postMessage({ id, html: await convertToBodyHtml(markdown) });
  } catch (failure) {
    scope.postMessage({ id, error: failure instanceof Error ? failure.message : String(failure) });
  }
};
