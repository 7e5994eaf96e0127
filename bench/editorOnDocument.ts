/** A fresh editor on a document written into its own temporary home, for benchmarks. */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from '../e2e/harness';

/**
 * Starts the program on `text` saved as `name` and waits until the text is drawn; `close`
 * ends the program and removes the home.
 */
export async function editorOnDocument(text: string, name: string): Promise<{ e: Editor; close(): Promise<void> }> {
  const home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(dir);
  const path = join(dir, name);
  writeFileSync(path, text);
  const e = await startEditor({ home, args: [path] });
  const close = async () => {
    await e.close();
    home.dispose();
  };
  try {
    await e.browser.waitUntil(
      () => e.browser.execute(() => (document.querySelector('.cm-content')?.textContent ?? '').length > 100),
      { timeout: 300000 },
    );
  } catch (failure) {
    await close();
    throw failure;
  }
  return { e, close };
}
