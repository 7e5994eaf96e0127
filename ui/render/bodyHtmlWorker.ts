/**
 * The Markdown chain in a background worker: parsing a large document takes seconds, and
 * the page must stay responsive meanwhile. Diagrams are drawn in the page afterwards
 * (Mermaid needs its DOM).
 */
import { createExportProcessor } from './exportProcessor';
import type { BodyHtmlReply, BodyHtmlRequest } from './bodyHtmlMessages';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BodyHtmlRequest>) => void) | null;
  postMessage(message: BodyHtmlReply): void;
};

scope.onmessage = async ({ data: { id, markdown } }) => {
  try {
    const file = await createExportProcessor().process(markdown);
    scope.postMessage({ id, html: String(file) });
  } catch (failure) {
    scope.postMessage({ id, error: failure instanceof Error ? failure.message : String(failure) });
  }
};
