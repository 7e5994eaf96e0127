import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { readClipboard } from './desktop';
import { type Editor, startEditor } from './harness';
import { recordToasts, toastsShown } from './toasts';

const FIXTURES = resolve('e2e/fixtures/encodings');

let editor: Editor | undefined;
let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'marlune-docs-'));
});
afterEach(async () => {
  await editor?.close();
  editor = undefined;
  rmSync(dir, { recursive: true, force: true });
});

async function activeEditorText(e: Editor): Promise<string> {
  return e.browser.execute(() => {
    const panel = [...document.querySelectorAll<HTMLElement>('.editor-panel')].find((p) => !p.hidden);
    return panel?.querySelector('.cm-content')?.textContent ?? '';
  });
}

async function tabNames(e: Editor): Promise<string[]> {
  return e.browser.execute(() => [...document.querySelectorAll('.doc-tab__name')].map((n) => n.textContent ?? ''));
}

async function toastText(e: Editor): Promise<string> {
  return e.browser.execute(() => document.querySelector('.toast')?.textContent ?? '');
}

/** Opens a file from the command line and switches it from read-only preview to editing. */
async function startWithFile(bytes: Buffer, shows: string): Promise<{ e: Editor; path: string; original: Buffer }> {
  const path = join(dir, 'notes.md');
  writeFileSync(path, bytes);
  const e = await startEditor({ args: [path] });
  await e.browser.waitUntil(async () => (await activeEditorText(e)).includes(shows), {
    timeout: 15000,
    timeoutMsg: 'the start file did not show',
  });
  // A file from outside opens read-only; the corner button switches to editing.
  await (await e.browser.$('.doc-access')).click();
  await e.browser.waitUntil(async () => (await (await e.browser.$('.doc-access')).getText()) !== '编辑', { timeout: 5000 });
  return { e, path, original: readFileSync(path) };
}

const startWithGbkFile = () => startWithFile(readFileSync(join(FIXTURES, 'zh-gbk.md')), '读书笔记');

/** Waits until `read` answers `expected`, then checks it, so that a failure shows what it answered last. */
async function expectSoon<T>(e: Editor, read: () => T | Promise<T>, expected: T, timeout = 10000): Promise<void> {
  await e.browser.waitUntil(async () => (await read()) === expected, { timeout }).catch(() => undefined);
  expect(await read()).toEqual(expected);
}

/** Opens another file by a second launch and waits for its text. */
async function openByLaunch(e: Editor, path: string, shows: string): Promise<void> {
  expect(e.secondLaunch([path]).status).toBe(0);
  await e.browser.waitUntil(async () => (await activeEditorText(e)).includes(shows), { timeout: 10000 });
}

async function activeTabName(e: Editor): Promise<string> {
  return e.browser.execute(() => document.querySelector('.doc-tab--active .doc-tab__name')?.textContent ?? '');
}

const CONFLICT_ZH = '磁盘文件和编辑器内容均有修改。请重新加载磁盘内容，或另存为以保留当前修改。';

async function typeAtEnd(e: Editor, text: string): Promise<void> {
  await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
  await e.browser.keys(['Control', 'End']);
  await e.browser.keys(text);
}

describe('documents', () => {
  it('opens a GBK file from the command line, and Ctrl+S writes the edit back as GBK', async () => {
    const { e, path, original } = await startWithGbkFile();
    editor = e;
    expect(await tabNames(e)).toEqual(['notes.md']);
    await typeAtEnd(e, 'Edited here');
    await e.browser.keys(['Control', 's']);
    const expected = Buffer.concat([original, Buffer.from('Edited here', 'ascii')]);
    await e.browser.waitUntil(() => readFileSync(path).equals(expected), { timeout: 10000, timeoutMsg: 'the edit was not saved as GBK' });
    expect(new TextDecoder('gbk').decode(readFileSync(path))).toContain('读书笔记');
    expect(await e.browser.$$('.doc-tab__dirty')).toHaveLength(0);
  });

  it('keeps the CR LF line breaks of a Windows file when an edit is saved', async () => {
    const { e, path } = await startWithFile(Buffer.from('# Title\r\n\r\nfirst line\r\n'), 'first line');
    editor = e;
    await typeAtEnd(e, 'last');
    await e.browser.keys(['Control', 's']);
    const expected = '# Title\r\n\r\nfirst line\r\nlast';
    await e.browser.waitUntil(() => readFileSync(path, 'latin1') === expected, {
      timeout: 10000,
      timeoutMsg: `saved as ${JSON.stringify(readFileSync(path, 'latin1'))}`,
    });
  });

  it.each([
    ['mixed', 'one\r\ntwo\nthree\r\nfour\r', 'one\r\ntwo\nthree\r\nfour\rfive\r\nsix'],
    ['CR', 'one\rtwo\r', 'one\rtwo\rfive\rsix'],
  ])('keeps the line break of every untouched line of a file with %s line breaks; new lines take the most common one', async (_kind, file, expected) => {
    const { e, path } = await startWithFile(Buffer.from(file), 'two');
    editor = e;
    await typeAtEnd(e, 'five');
    await e.browser.keys('Enter');
    await e.browser.keys('six');
    await e.browser.keys(['Control', 's']);
    await expectSoon(e, () => readFileSync(path, 'latin1'), expected);
    expect(await e.browser.$$('.doc-tab__dirty')).toHaveLength(0);
  });

  it('in the read-only preview, Ctrl+A and Ctrl+C select and copy the whole document and nothing around it', async () => {
    // Longer than the window, so most lines are not drawn.
    const text = `# Long\n\n${Array.from({ length: 400 }, (_, i) => `line ${i + 1} of the document`).join('\n')}\n`;
    const path = join(dir, 'long.md');
    writeFileSync(path, text);
    const e = await startEditor({ args: [path] });
    editor = e;
    await e.browser.waitUntil(async () => (await activeEditorText(e)).includes('line 1 of'), { timeout: 15000 });
    expect(await (await e.browser.$('.doc-access')).getText()).toBe('编辑');
    const copiedText = () => String(readClipboard('text'));
    // With the keyboard on the frame around the document.
    await (await e.browser.$('.statusbar')).click();
    await e.browser.keys(['Control', 'a']);
    await e.browser.keys(['Control', 'c']);
    await expectSoon(e, copiedText, text, 5000);
    await e.call('shell:clipboard_write_text', { text: 'something else' });
    // With the keyboard on the document.
    await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    await e.browser.keys(['Control', 'a']);
    const selectionInDocument = await e.browser.execute(() => {
      const selection = document.getSelection();
      const content = document.querySelector('.editor-panel:not([hidden]) .cm-content');
      if (!selection || selection.rangeCount === 0 || !content) return false;
      return content.contains(selection.getRangeAt(0).commonAncestorContainer);
    });
    expect(selectionInDocument).toBe(true);
    await e.browser.keys(['Control', 'c']);
    await expectSoon(e, copiedText, text, 5000);
  });

  it('refuses to save over a change made by another program and keeps its text', async () => {
    const { e, path } = await startWithGbkFile();
    editor = e;
    await typeAtEnd(e, 'mine');
    writeFileSync(path, 'theirs\n');
    await e.browser.keys(['Control', 's']);
    await e.browser.waitUntil(async () => (await toastText(e)) !== '', { timeout: 10000 });
    expect(await toastText(e)).toBe(`无法保存“notes.md”：${CONFLICT_ZH}`);
    expect(readFileSync(path, 'utf8')).toBe('theirs\n');
    expect(await e.browser.$$('.doc-tab__status')).toHaveLength(1);
  });

  it("closes a modified tab with Don't save and brings it back with the reopen key", async () => {
    const { e } = await startWithGbkFile();
    editor = e;
    await typeAtEnd(e, 'unsaved');
    await (await e.browser.$('.doc-tab__close')).click();
    const discard = await e.browser.$('.confirm-dialog [data-choice="alternative"]');
    await discard.waitForDisplayed({ timeout: 5000 });
    await discard.click();
    await e.browser.waitUntil(async () => (await tabNames(e)).join() === '未命名', { timeout: 5000 });
    await e.browser.keys(['Control', 'Shift', 't']);
    await e.browser.waitUntil(async () => (await tabNames(e)).join() === 'notes.md', { timeout: 5000 });
    await e.browser.waitUntil(async () => (await activeEditorText(e)).endsWith('unsaved'), { timeout: 5000 });
    expect(await e.browser.$$('.doc-tab__dirty')).toHaveLength(1);
  });

  it('opens a file named by a second launch as a new tab', async () => {
    const { e } = await startWithGbkFile();
    editor = e;
    const other = join(dir, 'other.md');
    writeFileSync(other, '# Other\n');
    expect(e.secondLaunch([other]).status).toBe(0);
    await e.browser.waitUntil(async () => (await tabNames(e)).join() === 'notes.md,other.md', { timeout: 10000 });
    await e.browser.waitUntil(async () => (await activeEditorText(e)).includes('Other'), { timeout: 5000 });
  });

  it('closing the window with several modified documents stops at the one that cannot be saved, names it and shows it', async () => {
    const { e, path } = await startWithFile(Buffer.from('# Notes\n'), 'Notes');
    editor = e;
    await typeAtEnd(e, 'first');
    const other = join(dir, 'other.md');
    writeFileSync(other, '# Other\n');
    await openByLaunch(e, other, 'Other');
    await (await e.browser.$('.doc-access')).click();
    await typeAtEnd(e, 'second');
    writeFileSync(other, 'theirs\n');
    await (await e.browser.$$('.doc-tab'))[0].click();
    await e.browser.waitUntil(async () => (await activeTabName(e)) === 'notes.md', { timeout: 5000 });
    await recordToasts(e);

    await e.browser.execute(() => void window.__marlune!.shell('window_close'));
    const expected = `“other.md”未能保存，窗口保持打开。${CONFLICT_ZH}`;
    await expectSoon(e, async () => (await toastsShown(e)).at(-1), expected);
    expect(readFileSync(path, 'utf8')).toBe('# Notes\nfirst');
    expect(readFileSync(other, 'utf8')).toBe('theirs\n');
    expect(await activeTabName(e)).toBe('other.md');
    expect(await toastText(e)).toBe(expected);
    expect(e.instanceCount()).toBe(1);
  });

  it('a tab in conflict with its file shows the message when it becomes active by closing its neighbour', async () => {
    const { e, path } = await startWithFile(Buffer.from('# Notes\n'), 'Notes');
    editor = e;
    await typeAtEnd(e, 'mine');
    writeFileSync(path, 'theirs\n');
    await e.browser.keys(['Control', 's']);
    await e.browser.waitUntil(async () => (await e.browser.$$('.doc-tab__status').length) === 1, { timeout: 10000 });
    const other = join(dir, 'other.md');
    writeFileSync(other, '# Other\n');
    await openByLaunch(e, other, 'Other');
    await recordToasts(e);

    await (await e.browser.$('.doc-tab--active .doc-tab__close')).click();
    await e.browser.waitUntil(async () => (await activeTabName(e)) === 'notes.md', { timeout: 5000 });
    await expectSoon(e, async () => (await toastsShown(e)).at(-1), CONFLICT_ZH, 5000);
  });

  it('closing the window saves a modified document that has a file, and the program exits', async () => {
    const { e, path, original } = await startWithGbkFile();
    editor = e;
    await typeAtEnd(e, 'on exit');
    expect(e.instanceCount()).toBe(1);
    await e.browser.execute(() => void window.__marlune!.shell('window_close'));
    const expected = Buffer.concat([original, Buffer.from('on exit', 'ascii')]);
    await e.browser.waitUntil(() => readFileSync(path).equals(expected), { timeout: 10000, timeoutMsg: 'not saved on exit' });
    await e.browser.waitUntil(async () => e.instanceCount() === 0, { timeout: 10000, timeoutMsg: 'the program did not exit' });
  });
});
