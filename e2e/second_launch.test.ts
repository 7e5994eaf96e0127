import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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

async function tabNames(e: Editor): Promise<string[]> {
  return e.browser.execute(() => [...document.querySelectorAll('.doc-tab__name')].map((n) => n.textContent ?? ''));
}

async function toastTexts(e: Editor): Promise<string[]> {
  return e.browser.execute(() => [...document.querySelectorAll('.toast')].map((n) => n.textContent ?? ''));
}

async function opened(e: Editor): Promise<unknown[]> {
  return e.browser.execute(() => (window as unknown as { __opened: unknown[] }).__opened);
}

describe('a second launch', () => {
  it('after the interface asked for its startup file, delivers exactly one open-file with the path as written', async () => {
    editor = await startEditor();
    await collectOpenFile(editor);
    // The interface asked for its startup file while it started.
    expect(await editor.call('get_startup_file')).toBeNull();
    const launch = editor.secondLaunch(['--verbose', '../notes/Other Notes.MD', 'third.md']);
    expect(launch.status).toBe(0);
    await editor.browser.waitUntil(async () => (await opened(editor!)).length > 0, { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 300)); // a duplicate would arrive by now
    expect(await opened(editor)).toEqual(['../notes/Other Notes.MD']);
    expect(await editor.call('get_startup_file')).toBeNull();
    expect(editor.instanceCount()).toBe(1);
    expect(await editor.browser.getWindowHandles()).toHaveLength(1);
  });

  // Launches before the interface asks are covered by the startup-slot tests of the host:
  // the interface asks as soon as it starts. Here: the file named at start reaches it, and
  // a later launch naming a file that cannot be opened is reported about that file, while
  // the document already open stays as it is.
  it('gives the file named at start to the interface once; a later unopenable file is reported by its path', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'marlune-launch-'));
    const path = join(dir, 'Start Here.md');
    writeFileSync(path, '# start\n');
    editor = await startEditor({ args: [path] });
    await editor.browser.waitUntil(async () => (await tabNames(editor!)).includes('Start Here.md'), {
      timeout: 15000,
      timeoutMsg: 'the start file did not open',
    });
    expect(await editor.call('get_startup_file')).toBeNull();

    const missing = join(dir, 'gone', 'missing.md');
    const pipe = join(dir, 'pipe.md');
    execFileSync('mkfifo', [pipe]);
    for (const [named, message] of [
      [missing, '无法打开“missing.md”：文件或文件夹不存在。'],
      [pipe, '无法打开“pipe.md”：不是普通文件。管道、设备和套接字不能作为文档打开或保存。'],
    ]) {
      expect(editor.secondLaunch([named]).status).toBe(0);
      await editor.browser.waitUntil(async () => (await toastTexts(editor!)).includes(message), {
        timeout: 10000,
        timeoutMsg: `no notice about ${named}: ${JSON.stringify(await toastTexts(editor!))}`,
      });
    }
    expect((await toastTexts(editor)).join('\n')).not.toContain('当前文件');
    expect(await tabNames(editor)).toEqual(['Start Here.md']);
    expect(await editor.browser.$$('.doc-tab__status')).toHaveLength(0);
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
