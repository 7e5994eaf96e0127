/** The paste conversion's background worker: answers one HTML text with its Markdown. */
import { parsedHtmlToMarkdown } from './parsedHtmlToMarkdown';

self.onmessage = (event: MessageEvent<string>) => {
  self.postMessage(parsedHtmlToMarkdown(event.data));
};
