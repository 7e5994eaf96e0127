import { spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { contrastRatio, evaluateColour, type Rgba } from '../ui/styles/testing/cssColours';
import { ensureWindowManager, focusMainWindow, pressKeys, typeKeys, stopWindowManager } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

const SHOTS = resolve(process.env.MARLUNE_E2E_SHOTS ?? 'build/e2e-shots');

/** The pixels of a box ([x, y, width, height]) of a PNG file, as raw RGB bytes. */
function pixelsOf(file: string, [x, y, width, height]: number[]): Buffer {
  const out = spawnSync('convert', [file, '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-depth', '8', 'rgb:-'], {
    maxBuffer: 64 << 20,
  });
  if (out.status !== 0) throw new Error(`convert failed: ${out.stderr}`);
  return out.stdout;
}

let editor: Editor | undefined;
afterEach(async () => {
  await editor?.close();
  editor = undefined;
});

const tabCount = (e: Editor) => e.browser.execute(() => document.querySelectorAll('.doc-tab').length);

describe('the frame around the documents', () => {
  it("opens on the start file's tab and counts a mixed Chinese and English text in the status bar", async () => {
    const dir = mkdtempSync(join(tmpdir(), 'marlune-status-'));
    const path = join(dir, 'mixed.md');
    writeFileSync(path, '你好 world\nsecond line');
    editor = await startEditor({ args: [path] });
    // The first screen shows the start file's tab, never an untitled one it replaces.
    expect(await editor.browser.execute(() => (window as any).__marluneTest.firstRenderTabs)).toEqual(['mixed.md']);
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
    await e.browser.waitUntil(async () => (await (await e.browser.$('[data-menu="view"]')).getText()).startsWith('视图'), {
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

  it('checks for updates from the Help menu: a build that is no AppImage says to use the package manager, and shows no update button', async () => {
    await choose('view', 'language:en');
    await choose('help', 'checkUpdates');
    await e.browser.waitUntil(
      () => e.browser.execute(() => Array.from(document.querySelectorAll('.toast')).some((toast) => (toast.textContent ?? '').includes('package manager'))),
      { timeout: 10000, timeoutMsg: 'no notice about the package manager' },
    );
    expect(await e.browser.execute(() => !!document.querySelector('.titlebar .update-slot') && !document.querySelector('.update-control'))).toBe(true);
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

describe('a new user at the keyboard and on screen', () => {
  let ui: Editor;
  let wm: ChildProcess | undefined;
  const dir = mkdtempSync(join(tmpdir(), 'marlune-frame-'));
  // A CJK file name puts CJK text in the status bar's path button too.
  const path = join(dir, '中文：测试。.md');
  const lines = Array.from({ length: 80 }, (_, i) => `Line ${i + 1} of a long document.`).join('\n\n');
  writeFileSync(path, `---\ntitle: Notes\nauthor: Someone\n---\n\n# Heading\n\n中文：测试。\n\n${lines}\n`);

  const run = <T>(script: () => T) => ui.browser.execute(script);
  const waitFor = (what: string, check: () => Promise<boolean>) =>
    ui.browser.waitUntil(check, { timeout: 20000, timeoutMsg: `timed out waiting for ${what}` });
  const setLanguage = (language: 'en' | 'zh') =>
    ui.browser.execute((l: string) => (window as any).__marluneTest.setLanguage(l), language);
  /** The open menu's title and the highlighted entries, outermost first; '' when closed. */
  const menuState = () =>
    run(() => {
      const open = document.querySelector('.menubar__title--open');
      if (!open) return '';
      const active = [...document.querySelectorAll('.menu__item--active')].map((row) => row.getAttribute('data-menu-id'));
      return [open.getAttribute('data-menu'), ...active].join('>');
    });
  const waitForMenu = async (expected: string) => {
    try {
      await ui.browser.waitUntil(async () => (await menuState()) === expected, { timeout: 20000 });
    } catch {
      throw new Error(`the menu shows "${await menuState()}" instead of "${expected}"`);
    }
  };
  const editorHasKeyboard = () => run(() => !!document.activeElement?.closest('.editor-panel:not([hidden]) .cm-content'));
  const statusText = () => run(() => document.querySelector('.statusbar')?.textContent ?? '');
  const shot = (name: string) => {
    mkdirSync(SHOTS, { recursive: true });
    return ui.browser.saveScreenshot(join(SHOTS, name));
  };

  beforeAll(async () => {
    ui = await startEditor({ args: [path] });
    wm = await ensureWindowManager(ui.home);
    await setLanguage('en');
    await waitFor('the document', async () => (await statusText()).includes('Read-only'));
    focusMainWindow();
  });
  afterAll(async () => {
    await ui?.close();
    await stopWindowManager(wm);
  });

  it('shows a document opened from the command line as read-only, and says once how to edit it', async () => {
    expect(await run(() => document.querySelector('.statusbar__mode')?.textContent)).toBe('Live Preview');
    expect(await run(() => document.querySelector('.doc-access')?.textContent)).toBe('Edit');
    await run(() => {
      const w = window as any;
      w.__toastsShown = 0;
      w.__keysSeen = [];
      new MutationObserver((records) => {
        for (const record of records) w.__toastsShown += [...record.addedNodes].filter((n: any) => n.classList?.contains('toast')).length;
      }).observe(document.querySelector('.toast-area')!, { childList: true });
      addEventListener('keydown', (event) => w.__keysSeen.push(event.key));
    });
    const hint = 'This document is read-only. Click “Edit” at the top right to make changes';
    pressKeys('a');
    await waitFor('the read-only notice', async () => (await run(() => document.querySelector('.toast')?.textContent)) === hint);
    pressKeys('b', 'Return', 'c');
    await waitFor('the keys to arrive', async () => (await run(() => (window as any).__keysSeen.join(''))).endsWith('bEnterc'));
    expect(await run(() => (window as any).__toastsShown)).toBe(1);
    // The keys changed nothing: the tab is clean and the file as it was.
    expect(await run(() => document.querySelectorAll('.doc-tab--dirty').length)).toBe(0);
    expect(readFileSync(path, 'utf8').startsWith('---\ntitle: Notes\n')).toBe(true);
  });

  it('opens, walks and closes the menus with real keys, in a window of 1080 by 720', async () => {
    expect(await run(() => [innerWidth, innerHeight])).toEqual([1080, 720]);
    await (await ui.browser.$('.doc-access')).click();
    await waitFor('the document to become editable', async () => !(await statusText()).includes('Read-only'));
    await waitFor('the editor to have the keyboard', editorHasKeyboard);

    pressKeys('F10');
    await waitForMenu('file>new');
    pressKeys('Down');
    await waitForMenu('file>open');
    pressKeys('Right');
    await waitForMenu('edit>undo');
    pressKeys('Left');
    await waitForMenu('file>new');
    pressKeys('Escape');
    await waitForMenu('');
    await waitFor('the editor to have the keyboard back', editorHasKeyboard);

    // Paragraph › Table Edit sits low in its menu: the submenu must rise to stay inside.
    pressKeys('alt+p');
    await waitForMenu('paragraph>heading1');
    pressKeys('End', 'Up', 'Up');
    await waitForMenu('paragraph>tableEdit');
    pressKeys('Right');
    await waitForMenu('paragraph>tableEdit>tableRowBelow');
    const boxes = await run(() => {
      const rect = (el: Element) => el.getBoundingClientRect().toJSON() as DOMRect;
      return {
        row: rect(document.querySelector('[data-menu-id="tableEdit"]')!),
        submenu: rect(document.querySelector('.menu--submenu')!),
      };
    });
    await shot('menu-table-edit-1080x720.png');
    expect(boxes.row.top - 5 + boxes.submenu.height).toBeGreaterThan(720);
    expect(boxes.submenu.bottom).toBeLessThanOrEqual(720 - 4);
    expect(boxes.submenu.top).toBeGreaterThanOrEqual(0);
    expect(boxes.submenu.right).toBeLessThanOrEqual(1080);
    expect(boxes.submenu.left).toBeGreaterThanOrEqual(boxes.row.right - 1);
    pressKeys('Left');
    await waitForMenu('paragraph>tableEdit');
    pressKeys('Escape');
    await waitForMenu('');
    await waitFor('the editor to have the keyboard back', editorHasKeyboard);

    // Enter runs the highlighted entry: View › Source Mode.
    pressKeys('alt+v');
    await waitForMenu('view>toggleSidebar');
    pressKeys('Down');
    await waitForMenu('view>globalSearch');
    pressKeys('Down');
    await waitForMenu('view>preview');
    pressKeys('Down');
    await waitForMenu('view>source');
    pressKeys('Return');
    await waitForMenu('');
    await waitFor('source mode', async () => (await run(() => document.querySelector('.statusbar__mode')?.textContent)) === 'Source');
    await waitFor('the editor to have the keyboard back', editorHasKeyboard);
  });

  it('shows the menu letters underlined in both languages', async () => {
    const titles = () => run(() => [...document.querySelectorAll('.menubar__title')].map((t) => `${t.textContent}:${t.querySelector('u')?.textContent}`));
    expect(await titles()).toEqual(['File:F', 'Edit:E', 'Paragraph:P', 'Format:o', 'View:V', 'Theme:T', 'Help:H']);
    await setLanguage('zh');
    expect(await titles()).toEqual(['文件(F):F', '编辑(E):E', '段落(P):P', '格式(O):O', '视图(V):V', '主题(T):T', '帮助(H):H']);
    pressKeys('alt+f');
    await waitForMenu('file>new');
    await shot('menu-file-zh.png');
    pressKeys('Escape');
    await waitForMenu('');
    await setLanguage('en');
  });

  it('scrolls only the editor, never the whole window', async () => {
    for (const language of ['en', 'zh'] as const) {
      await setLanguage(language);
      const sizes = await run(() => {
        const page = document.documentElement;
        const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller')!;
        return { page: [page.scrollHeight, page.clientHeight], editor: [scroller.scrollHeight, scroller.clientHeight] };
      });
      expect(sizes.page[0], language).toBeLessThanOrEqual(sizes.page[1]);
      expect(sizes.editor[0], language).toBeGreaterThan(sizes.editor[1]);
    }
    await setLanguage('en');
  });

  it('draws front matter as front matter, not as a heading', async () => {
    const lines = await run(() => {
      const all = [...document.querySelectorAll('.editor-panel:not([hidden]) .cm-line')];
      const start = all.findIndex((line) => line.textContent === 'title: Notes') - 1;
      return all.slice(start, start + 4).map((line) => ({
        text: line.textContent,
        heading: !!line.querySelector('[class*="cm-md-h"]'),
        code: !!line.querySelector('.cm-md-code') || line.classList.contains('cm-md-code'),
      }));
    });
    expect(lines.map((line) => line.text)).toEqual(['---', 'title: Notes', 'author: Someone', '---']);
    expect(lines.every((line) => !line.heading && line.code)).toBe(true);
  });

  it('shows the very top and bottom of the page on Ctrl+Home and Ctrl+End', async () => {
    const scroll = () =>
      run(() => {
        const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller')!;
        return { top: scroller.scrollTop, max: scroller.scrollHeight - scroller.clientHeight };
      });
    pressKeys('ctrl+End');
    await waitFor('the bottom of the page', async () => {
      const { top, max } = await scroll();
      return max > 0 && top >= max - 1;
    });
    pressKeys('ctrl+Home');
    await waitFor('the top of the page', async () => (await scroll()).top === 0);
  });

  it('draws Chinese text with Chinese glyph forms whatever the interface language', async () => {
    // The same text in the editor's and the title bar's fonts, and in the Chinese and the
    // Japanese faces: the colon and the full stop differ between the two.
    await run(() => {
      const host = document.createElement('div');
      host.id = 'glyph-probes';
      host.style.cssText = 'position:fixed;left:0;top:80px;z-index:3000;background:#fff;color:#000';
      const fonts: Record<string, string> = {
        editor: getComputedStyle(document.querySelector('.editor-panel:not([hidden]) .cm-content')!).fontFamily,
        frame: getComputedStyle(document.querySelector('.titlebar')!).fontFamily,
        sc: '"Noto Sans CJK SC"',
        jp: '"Noto Sans CJK JP"',
      };
      for (const [name, family] of Object.entries(fonts)) {
        // One line box for all, so only the glyphs can differ, not where the baseline sits.
        const probe = document.createElement('div');
        probe.dataset.probe = name;
        // The references name their language: the CJK faces switch forms by language.
        if (name === 'sc') probe.lang = 'zh-CN';
        if (name === 'jp') probe.lang = 'ja';
        probe.style.cssText = 'font:400 40px/60px "Noto Sans CJK SC";width:300px';
        const text = document.createElement('span');
        text.textContent = '中文：测试。';
        text.style.cssText = `font-family:${family};line-height:0`;
        probe.appendChild(text);
        host.appendChild(probe);
      }
      document.body.appendChild(host);
    });
    for (const language of ['en', 'zh'] as const) {
      await setLanguage(language);
      const file = `cjk-glyphs-${language}.png`;
      await shot(file);
      const boxes = await run(() =>
        Object.fromEntries(
          [...document.querySelectorAll<HTMLElement>('[data-probe]')].map((probe) => {
            const r = probe.getBoundingClientRect();
            const scale = devicePixelRatio;
            return [probe.dataset.probe, [r.left, r.top, r.width, r.height].map((v) => Math.round(v * scale))];
          }),
        ),
      );
      const picture = (name: string) => pixelsOf(join(SHOTS, file), boxes[name]);
      const [editorText, frameText, sc, jp] = ['editor', 'frame', 'sc', 'jp'].map(picture);
      expect(sc.equals(jp), 'the two faces differ').toBe(false);
      expect(editorText.equals(sc), `editor text in ${language}`).toBe(true);
      expect(frameText.equals(sc), `title bar text in ${language}`).toBe(true);
    }
    await run(() => document.getElementById('glyph-probes')!.remove());
    await setLanguage('en');
  });

  it('counts in English plurals, and punctuation is no word', async () => {
    pressKeys('ctrl+n');
    await waitFor('a new document', async () => (await statusText()).includes('Unsaved'));
    await waitFor('the editor to have the keyboard', editorHasKeyboard);
    const counters = () => run(() => [...document.querySelectorAll('.statusbar__counters span')].map((c) => c.textContent));
    typeKeys('hello ,');
    await waitFor('one word', async () => (await counters()).join('|') === 'Ln 1|1 word|7 chars|1 line|~1 min read');
    pressKeys('Return');
    typeKeys('hi');
    await waitFor('two words', async () => (await counters()).join('|') === 'Ln 2|2 words|10 chars|2 lines|~1 min read');
  });
});
