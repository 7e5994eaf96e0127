/** A workspace folder in the sidebar of a running editor, and opening its files from the tree as a user does. */
import type { Editor } from './harness';

/** Adds `folder` to the workspace and shows the Files panel. */
export async function showWorkspace(editor: Editor, folder: string): Promise<void> {
  await editor.browser.execute(
    (path: string) =>
      (window as any).__marluneTest.loadWorkspace().then((m: any) => {
        m.workspace.addFolders([path]);
        m.sidebar.showPanel('files');
        return true;
      }),
    folder,
  );
}

/** Clicks the tree row of `path` and waits until its tab is the active one. */
export async function openFromTree(editor: Editor, path: string, timeout = 15000): Promise<void> {
  const row = await editor.browser.$(`.tree-row[data-path="${path}"]`);
  await row.waitForDisplayed({ timeout });
  await row.click();
  await editor.browser.waitUntil(
    () => editor.browser.execute((p: string) => document.querySelector('.doc-tab--active')?.getAttribute('title') === p, path),
    { timeout, timeoutMsg: `${path} did not become the active tab` },
  );
}
