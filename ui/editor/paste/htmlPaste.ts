/**
 * Which Markdown a rich-text paste gives, and where the conversion runs: HTML of a usual size
 * converts in the page within the paste event, a large page in a worker of its own, so the
 * page never freezes while it is parsed. Both give the same Markdown.
 */
import { collapseSpace, htmlToMarkdown } from './htmlToMarkdown';

/** HTML up to this many characters converts in the page: a few milliseconds. */
export const IN_PAGE_HTML_LIMIT = 64 * 1024;

/** Converts large pasted HTML to Markdown away from the page. */
export type BackgroundHtmlConversion = (html: string) => Promise<string>;

/**
 * The Markdown that a paste of HTML with `markdown` beside `plain` inserts, or null when the
 * plain text pastes instead: the HTML says no more than the plain text (its Markdown is that
 * text, white space aside), or its Markdown is at most one character. A bold word copied
 * from a web page has the same visible text as its plain form, but not the same Markdown,
 * so it pastes as Markdown; an editor's coloured code pastes as its plain text.
 */
export function pastedMarkdown(markdown: string, plain: string): string | null {
  if (plain !== '' && collapseSpace(markdown) === collapseSpace(plain)) return null;
  return markdown.trim().length > 1 ? markdown : null;
}

/**
 * The Markdown of `html` from a worker that ends after its answer; where no worker runs,
 * or it breaks, the page converts it.
 */
export const convertInWorker: BackgroundHtmlConversion = (html) =>
  new Promise<string>((resolve, reject) => {
    const inPage = () => {
      try {
        resolve(htmlToMarkdown(html));
      } catch (failure) {
        reject(failure);
      }
    };
    let worker: Worker;
    try {
      worker = new Worker(new URL('./htmlPaste.worker.ts', import.meta.url), { type: 'module' });
    } catch {
      inPage();
      return;
    }
    worker.onmessage = (event: MessageEvent<string>) => {
      worker.terminate();
      resolve(event.data);
    };
    worker.onerror = worker.onmessageerror = (event: Event) => {
      event.preventDefault();
      worker.terminate();
      inPage();
    };
    worker.postMessage(html);
  });
