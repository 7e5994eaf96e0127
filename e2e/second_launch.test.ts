import { afterEach, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor | undefined;
afterEach(async () => {
  await editor?.close();
  editor = undefined;
});

async function collectOpenFile(e: Editor): Promise<void> {
  await e.browser.execute(() => {
    const w = window as unknown as { __opened: unknown[] };
    w.__opened = [];
    window.__marlune!.listen('open-file', (p) => w.__opened.push(p));
  });
}

async function opened(e: Editor): Promise<unknown[]> {
  return e.browser.execute(() => (window as unknown as { __opened: unknown[] }).__opened);
}

describe('a second launch', () => {
  it('after the interface asked for its startup file, delivers exactly one open-file with the path as written', async () => {
    editor = await startEditor({ args: ['first.md'] });
    await collectOpenFile(editor);
    expect(await editor.call('get_startup_file')).toBe('first.md');
    const launch = editor.secondLaunch(['--verbose', '../notes/Other Notes.MD', 'third.md']);
    expect(launch.status).toBe(0);
    await editor.browser.waitUntil(async () => (await opened(editor!)).length > 0, { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 300)); // a duplicate would arrive by now
    expect(await opened(editor)).toEqual(['../notes/Other Notes.MD']);
    expect(await editor.call('get_startup_file')).toBeNull();
    expect(editor.instanceCount()).toBe(1);
    expect(await editor.browser.getWindowHandles()).toHaveLength(1);
  });

  it('before the interface asked, replaces the pending file and sends no event', async () => {
    editor = await startEditor({ args: ['first.md'] });
    await collectOpenFile(editor);
    expect(editor.secondLaunch(['second.md']).status).toBe(0);
    expect(editor.secondLaunch(['later.markdown']).status).toBe(0);
    expect(await editor.call('get_startup_file')).toBe('later.markdown');
    expect(await opened(editor)).toEqual([]);
    expect(editor.instanceCount()).toBe(1);
  });

  it('without a Markdown file only brings the window forward', async () => {
    editor = await startEditor();
    await collectOpenFile(editor);
    await editor.call('get_startup_file');
    expect(editor.secondLaunch(['README']).status).toBe(0);
    await new Promise((r) => setTimeout(r, 300));
    expect(await opened(editor)).toEqual([]);
    expect(editor.instanceCount()).toBe(1);
  });
});
