/** The notices (toasts) the page shows, recorded as they appear. */
import type { Editor } from './harness';

/** Records the text of every toast shown from now on. */
export async function recordToasts(e: Editor): Promise<void> {
  await e.browser.execute(() => {
    const shown: string[] = [];
    (window as unknown as { __toasts: string[] }).__toasts = shown;
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes)
          if (node instanceof HTMLElement && node.classList.contains('toast')) shown.push(node.textContent ?? '');
    }).observe(document.body, { childList: true, subtree: true });
  });
}

/** The texts of the toasts shown since `recordToasts`. */
export async function toastsShown(e: Editor): Promise<string[]> {
  return e.browser.execute(() => (window as unknown as { __toasts: string[] }).__toasts);
}
