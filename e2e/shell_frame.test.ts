import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { contrastRatio, evaluateColour, type Rgba } from '../ui/styles/testing/cssColours';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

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

describe.each(['light', 'dark'] as const)('menus, dialogs and notices in the %s theme', (theme) => {
  let e: Editor;
  let home: TestHome;
  /** A folder whose name looks like a document's, in the recent files. */
  let folder: string;

  const settingsFile = () => join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'settings.json');

  beforeAll(async () => {
    home = new TestHome();
    folder = join(home.root, 'Kapitel.md');
    mkdirSync(folder);
    mkdirSync(join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop'), { recursive: true });
    writeFileSync(settingsFile(), JSON.stringify({ appearance: { colorTheme: theme } }));
    // An English desktop: the first start is in English.
    e = await startEditor({ home, env: { LANGUAGE: 'en_GB' } });
  });
  afterAll(async () => {
    await e?.close();
    home?.dispose();
  });

  const rgba = (css: string): Rgba => evaluateColour(css, new Map());

  async function openMenu(menu: string): Promise<void> {
    await (await e.browser.$(`[data-menu="${menu}"]`)).click();
    await (await e.browser.$('.menubar .menu')).waitForDisplayed({ timeout: 5000 });
  }

  async function choose(menu: string, id: string): Promise<void> {
    await openMenu(menu);
    await (await e.browser.$(`[data-menu-id="${id}"]`)).click();
    await (await e.browser.$('.menubar .menu')).waitForDisplayed({ reverse: true, timeout: 5000 });
  }

  const ticks = (prefix: string) =>
    e.browser.execute(
      (p: string) =>
        [...document.querySelectorAll(`[data-menu-id^="${p}"]`)].map((item) => [
          item.getAttribute('data-menu-id'),
          item.getAttribute('role'),
          item.getAttribute('aria-checked'),
        ]),
      prefix,
    );

  /** The colours an element is painted with. */
  const paint = (selector: string) =>
    e.browser.execute((s: string) => {
      const style = getComputedStyle(document.querySelector(s)!);
      return { color: style.color, background: style.backgroundColor, text: document.querySelector(s)!.textContent };
    }, selector);

  const toast = () => e.browser.execute(() => document.querySelector('.toast')?.textContent ?? '');

  it('starts in the desktop language and switches language from the View menu at once', async () => {
    expect(await e.browser.execute(() => document.documentElement.lang)).toBe('en');
    await openMenu('view');
    expect(await ticks('language:')).toEqual([
      ['language:zh', 'menuitemradio', 'false'],
      ['language:en', 'menuitemradio', 'true'],
    ]);
    await saveShot(e, `view-menu-en-${theme}`);
    await (await e.browser.$('[data-menu-id="language:zh"]')).click();
    await e.browser.waitUntil(async () => (await (await e.browser.$('[data-menu="view"]')).getText()) === '视图', {
      timeout: 5000,
      timeoutMsg: 'the menu bar did not switch to Chinese',
    });
    await e.browser.execute(() => (window as any).__marluneTest.settingsStore.waitForSaves().then(() => true));
    expect(JSON.parse(readFileSync(settingsFile(), 'utf8')).locale).toBe('zh');
    await openMenu('view');
    expect((await ticks('language:')).map(([, , checked]) => checked)).toEqual(['true', 'false']);
    await saveShot(e, `view-menu-zh-${theme}`);
    await e.browser.keys('Escape');
  });

  it('ticks the chosen Markdown theme as soon as the Theme menu opens again', async () => {
    await choose('theme', 'theme:night');
    await openMenu('theme');
    const checked = (await ticks('theme:')).filter(([, , tick]) => tick === 'true').map(([id]) => id);
    expect(checked).toEqual(['theme:night']);
    await saveShot(e, `theme-menu-night-${theme}`);
    await e.browser.keys('Escape');
  });

  it.each(['zh', 'en'] as const)('opens Keyboard Shortcuts from the Help menu (%s)', async (language) => {
    await choose('view', `language:${language}`);
    await openMenu('help');
    expect(await (await e.browser.$('[data-menu-id="shortcuts"]')).getAttribute('aria-disabled')).toBeNull();
    await (await e.browser.$('[data-menu-id="shortcuts"]')).click();
    const dialog = await e.browser.$('.shortcuts-dialog');
    await dialog.waitForDisplayed({ timeout: 5000 });
    expect(await (await e.browser.$('#shortcuts-dialog-title')).getText()).toBe(language === 'zh' ? '键盘快捷键' : 'Keyboard Shortcuts');
    expect(await dialog.getText()).toContain('Ctrl+Q');
    await saveShot(e, `shortcuts-${language}-${theme}`);
    await e.browser.keys('Escape');
    await dialog.waitForDisplayed({ reverse: true, timeout: 5000 });
  });

  it.each(['zh', 'en'] as const)('shows About with a readable OK button (%s)', async (language) => {
    await choose('view', `language:${language}`);
    await choose('help', 'about');
    const ok = await e.browser.$('.modal .button--primary');
    await ok.waitForDisplayed({ timeout: 5000 });
    const button = await paint('.modal .button--primary');
    expect(contrastRatio(rgba(button.color), rgba(button.background))).toBeGreaterThanOrEqual(4.5);
    await saveShot(e, `about-${language}-${theme}`);
    await ok.click();
    await ok.waitForDisplayed({ reverse: true, timeout: 5000 });
  });

  it.each([
    ['zh', '没有可恢复的文件'],
    ['en', 'Nothing to reopen'],
  ] as const)('shows an info notice in a neutral colour (%s)', async (language, text) => {
    await choose('view', `language:${language}`);
    await e.browser.keys(['Control', 'Shift', 't']);
    await e.browser.waitUntil(async () => (await toast()) === text, { timeout: 5000, timeoutMsg: 'no notice' });
    const shown = await paint('.toast');
    const background = rgba(shown.background);
    expect(Math.max(background.r, background.g, background.b) - Math.min(background.r, background.g, background.b)).toBeLessThanOrEqual(8);
    expect(contrastRatio(rgba(shown.color), background)).toBeGreaterThanOrEqual(4.5);
    await saveShot(e, `info-toast-${language}-${theme}`);
  });

  it.each([
    ['zh', '无法打开“Kapitel.md”：这是一个文件夹，不是文件。'],
    ['en', 'Could not open “Kapitel.md”: This is a folder, not a file.'],
  ] as const)('names a recent file that cannot be opened, in red (%s)', async (language, text) => {
    await choose('view', `language:${language}`);
    // The welcome screen's recent list follows the setting at once.
    await e.browser.execute((path: string) => {
      (window as any).__marluneTest.settingsStore.write('pindrel.recent', JSON.stringify([path]));
    }, folder);
    const recent = await e.browser.$('.welcome__recent-item');
    await recent.waitForDisplayed({ timeout: 5000 });
    await recent.click();
    await e.browser.waitUntil(async () => (await toast()) === text, {
      timeout: 10000,
      timeoutMsg: `no notice naming the file (shown: ${await toast()})`,
    });
    const shown = await paint('.toast');
    expect(shown.background).toBe(theme === 'light' ? 'rgb(196, 43, 28)' : 'rgb(159, 45, 30)');
    await saveShot(e, `error-toast-${language}-${theme}`);
  });
});
