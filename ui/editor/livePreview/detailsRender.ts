/**
 * The Markdown inside an HTML block. A `details` element whose body is separated from its
 * summary by blank lines holds Markdown, which the safe HTML preview shows as plain text; the
 * whole source is therefore also rendered as Markdown, in the background, and the preview is
 * rebuilt from that when it arrives and nothing changed meanwhile. A closed element shows only
 * its summary, so the rendering (and the export chain it loads) waits until one is open.
 * Failures keep the first preview.
 */
import { safeHtmlFragment, type LocalFileUrl } from './safeHtml';

const DETAILS_OPENING = /<details[\s>]/i;
const BLANK_LINE = /\n[ \t]*\n/;

/** Whether an HTML block's source holds Markdown worth rendering. */
export function holdsMarkdown(html: string): boolean {
  return DETAILS_OPENING.test(html) && BLANK_LINE.test(html);
}

const renders = new WeakMap<HTMLElement, number>();
/** The wait for an element to open, per preview: one at a time. */
const waits = new WeakMap<HTMLElement, () => void>();

/** Markdown to safe body HTML: the export's chain, loaded on first use. */
export type MarkdownToHtml = (markdown: string) => Promise<string>;
const exportChain: MarkdownToHtml = async (markdown) => (await import('../../render/export')).markdownToBodyHtml(markdown);

const anyOpen = (preview: HTMLElement) => Array.from(preview.querySelectorAll('details')).some((details) => details.open);

/** Renders `html` as Markdown into `preview` when it holds Markdown; `done` runs after a rebuild. */
export function renderMarkdownInside(
  preview: HTMLElement,
  html: string,
  filePath: string | null,
  localFileUrl: LocalFileUrl,
  done: () => void,
  toHtml: MarkdownToHtml = exportChain,
): void {
  const mine = (renders.get(preview) ?? 0) + 1;
  renders.set(preview, mine);
  waits.get(preview)?.();
  waits.delete(preview);
  if (!holdsMarkdown(html)) return;
  const firstChild = preview.firstChild;
  const current = () => renders.get(preview) === mine && preview.isConnected && preview.firstChild === firstChild;
  const render = () =>
    void toHtml(html)
      .then((body) => {
        // A newer render, a rebuilt preview or a block that left the page drops this one.
        if (!current()) return;
        const opened = Array.from(preview.querySelectorAll('details'), (details) => details.open);
        preview.replaceChildren(safeHtmlFragment(body, filePath, localFileUrl));
        preview.querySelectorAll('details').forEach((details, index) => {
          if (index < opened.length) details.open = opened[index];
        });
        done();
      })
      .catch(() => {});
  if (anyOpen(preview)) return render();
  // `toggle` does not bubble: the preview hears it while capturing.
  const opened = () => {
    if (!anyOpen(preview)) return;
    stop();
    if (current()) render();
  };
  const stop = () => {
    preview.removeEventListener('toggle', opened, true);
    if (waits.get(preview) === stop) waits.delete(preview);
  };
  preview.addEventListener('toggle', opened, true);
  waits.set(preview, stop);
}
