import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor | undefined;
afterEach(async () => {
  await editor?.close();
  editor = undefined;
});

const tabCount = (e: Editor) => e.browser.execute(() => document.querySelectorAll('.doc-tab').length);

describe('the frame around the documents', () => {
  it('counts a mixed Chinese and English text in the status bar', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'marlune-status-'));
    const path = join(dir, 'mixed.md');
    writeFileSync(path, '你好 world\nsecond line');
    editor = await startEditor({ args: [path] });
    const status = () => editor!.browser.execute(() => document.querySelector('.statusbar')?.textContent ?? '');
    await editor.browser.waitUntil(async () => (await status()).includes('mixed.md'), { timeout: 10000 });
    // 2 CJK characters + "world" + "second" + "line" = 5 words; 20 UTF-16 units; 2 lines.
    const text = await status();
    for (const part of ['第 1 行', '5 字', '20 字符', '2 行', '约 1 分钟读完']) expect(text).toContain(part);
  });

  it('runs a rebound shortcut and stores it', async () => {
    editor = await startEditor();
    await editor.browser.keys(['Control', 'n']); // a first document in place of the welcome tab
    await editor.browser.waitUntil(async () => !(await editor!.browser.$('.welcome').isExisting()), { timeout: 5000 });
    await editor.browser.execute(() => {
      const store = (window as any).__marluneTest.shortcutStore;
      store.set({ ...store.get(), new: 'Mod+Alt+N' });
    });
    const before = await tabCount(editor);
    await editor.browser.keys(['Control', 'n']); // the old binding no longer creates one
    await new Promise((r) => setTimeout(r, 300));
    expect(await tabCount(editor)).toBe(before);
    await editor.browser.keys(['Control', 'Alt', 'n']);
    await editor.browser.waitUntil(async () => (await tabCount(editor!)) === before + 1, {
      timeout: 5000,
      timeoutMsg: 'the rebound shortcut did not create a document',
    });
    await editor.browser.execute(() => (window as any).__marluneTest.settingsStore.waitForSaves().then(() => true));
    const file = join(editor.home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'settings.json');
    const stored = JSON.stringify(JSON.parse(readFileSync(file, 'utf8')));
    expect(stored).toContain('Mod+Alt+N');
  });

  it("shows the shell's context menu for the editor and for a tab", async () => {
    editor = await startEditor();
    await editor.browser.keys(['Control', 'n']);
    const labels = () =>
      editor!.browser.execute(() => [...document.querySelectorAll('.context-menu .context-menu__label')].map((l) => l.textContent));
    await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click({ button: 'right' });
    await editor.browser.waitUntil(async () => (await labels()).length > 0, { timeout: 5000 });
    expect(await labels()).toContain('撤销');
    await editor.browser.keys('Escape');
    await editor.browser.waitUntil(async () => (await labels()).length === 0, { timeout: 5000 });
    await (await editor.browser.$('.doc-tab')).click({ button: 'right' });
    await editor.browser.waitUntil(async () => (await labels()).length > 0, { timeout: 5000 });
    expect(await editor.browser.$$('.context-menu')).toHaveLength(1);
  });

  it('an open context menu takes every key: Enter, letters, shortcuts and Escape never reach the document', async () => {
    editor = await startEditor();
    const e = editor;
    await e.browser.keys(['Control', 'n']);
    const content = await e.browser.$('.editor-panel:not([hidden]) .cm-content');
    await content.waitForExist({ timeout: 5000 });
    await content.click();
    await e.browser.keys('abc');
    const lines = () => e.browser.execute(() => [...document.querySelectorAll('.editor-panel:not([hidden]) .cm-line')].map((l) => l.textContent));
    const menuOpen = () => e.browser.$('.context-menu').isExisting();
    const openMenu = async () => {
      await content.click({ button: 'right' });
      await e.browser.waitUntil(menuOpen, { timeout: 5000 });
    };
    await e.browser.waitUntil(async () => (await lines()).join('|') === 'abc', { timeout: 5000 });
    const tabs = await tabCount(e);

    await openMenu();
    await e.browser.keys('Enter');
    await e.browser.waitUntil(async () => !(await menuOpen()), { timeout: 5000, timeoutMsg: 'Enter left the menu open' });
    expect(await lines()).toEqual(['abc']);

    await openMenu();
    await e.browser.keys('xy');
    await e.browser.keys(['Control', 'n']);
    expect(await menuOpen()).toBe(true);
    await e.browser.keys('Escape');
    await e.browser.waitUntil(async () => !(await menuOpen()), { timeout: 5000 });
    expect(await lines()).toEqual(['abc']);
    expect(await tabCount(e)).toBe(tabs);

    // Up shows the highlight on the last entry, Select All; Enter runs it, and typing replaces the text.
    await openMenu();
    await e.browser.keys('ArrowUp');
    await e.browser.keys('Enter');
    await e.browser.waitUntil(async () => !(await menuOpen()), { timeout: 5000 });
    await e.browser.keys('z');
    await e.browser.waitUntil(async () => (await lines()).join('|') === 'z', { timeout: 5000 }).catch(() => undefined);
    expect(await lines()).toEqual(['z']);
  });
});
