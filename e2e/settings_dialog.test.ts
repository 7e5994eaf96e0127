/**
 * The settings dialog in the real program, used with the keyboard and the mouse: opened with
 * its shortcut and from the Theme menu, searched, themes switched (the document re-styles at
 * once and the choice is stored), a number typed out of range and in range, a shortcut
 * recorded, Escape ending the recording before closing, and a style sheet chosen through the
 * native file dialog. Screenshots of the General and Appearance pages in both languages,
 * light and dark.
 */
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, ensureWindowManager, focusMainWindow, pressKeys, startFakePortal, typeKeys, stopWindowManager } from './desktop';
import { focusedFieldWrites, recordFocusedFieldWrites } from './focusedFieldWrites';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

let editor: Editor;
let home: TestHome;
let portal: FakePortal;
let wm: Awaited<ReturnType<typeof ensureWindowManager>>;

const run = <T>(script: () => T): Promise<T> => editor.browser.execute(script) as Promise<T>;

async function waitFor(what: string, condition: () => Promise<boolean>): Promise<void> {
  await editor.browser.waitUntil(condition, { timeout: 15000, timeoutMsg: `waited in vain for ${what}` });
}

/** The stored settings file, once every save the page queued has settled. */
async function stored(): Promise<Record<string, any>> {
  await run(() => (window as any).__marluneTest.settingsStore.waitForSaves().then(() => true));
  await editor.call('is_directory', { path: '/' });
  return JSON.parse(readFileSync(join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'settings.json'), 'utf8'));
}

function rgb(hex: string): string {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}

/** What the dialog and the editor area show now. */
function look() {
  return run(() => {
    const host = document.querySelector('.editor-panel:not([hidden]) .editor-host') as HTMLElement;
    const heading = host.querySelector('.cm-md-h1') as HTMLElement | null;
    return {
      open: !!document.querySelector('.settings-dialog'),
      categories: [...document.querySelectorAll<HTMLElement>('[data-category]')].map((b) => b.dataset.category),
      page: document.querySelector<HTMLElement>('.settings-dialog__page')?.dataset.page,
      searchFocused: document.activeElement?.classList.contains('settings-dialog__search') ?? false,
      theme: document.documentElement.dataset.theme,
      mdTheme: document.documentElement.dataset.mdTheme,
      editorBg: getComputedStyle(host).backgroundColor,
      headingColour: heading ? getComputedStyle(heading).color : '',
      fontSizeVar: document.documentElement.style.getPropertyValue('--editor-font-size'),
    };
  });
}

async function click(selector: string): Promise<void> {
  await (await editor.browser.$(selector)).click();
}

/** Chooses a category in the list with the mouse. */
async function showCategory(id: string): Promise<void> {
  await click(`[data-category="${id}"]`);
  await waitFor(`the ${id} page`, async () => (await look()).page === id);
}

async function openWithShortcut(): Promise<void> {
  pressKeys('ctrl+comma');
  await waitFor('the settings dialog', async () => (await look()).open);
}

beforeAll(async () => {
  home = new TestHome();
  portal = await startFakePortal(home);
  portal.setColorScheme(2);
  editor = await startEditor({ home, env: { LANGUAGE: 'en_GB', GTK_USE_PORTAL: '1' } });
  wm = await ensureWindowManager(home);
  await click('.welcome__actions button:nth-child(4)');
  await waitFor('the sample', () => run(() => !!document.querySelector('.editor-panel:not([hidden]) .cm-md-h1')));
  focusMainWindow();
  await click('.editor-panel:not([hidden]) .cm-content');
}, 120000);

afterAll(async () => {
  await editor?.close();
  await stopWindowManager(wm);
  portal?.stop();
  home?.dispose();
});

describe('settings dialog', () => {
  it('opens with its shortcut on General with the search focused, and a search narrows the categories', async () => {
    await openWithShortcut();
    // The search takes the focus once the dialog has been drawn.
    await waitFor('the search to take the focus', async () => (await look()).searchFocused);
    expect(await look()).toMatchObject({ categories: ['general', 'workspace', 'editor', 'shortcuts', 'appearance', 'document', 'ai', 'about'], page: 'general', searchFocused: true });
    await recordFocusedFieldWrites(editor);
    typeKeys('theme');
    await waitFor('the search', async () => (await look()).categories.join() === 'appearance');
    expect((await look()).page).toBe('appearance');
    // Typed keys stay the field's own edits (a script write would repaint the whole window).
    expect(await focusedFieldWrites(editor)).toEqual([]);
  });

  it('re-styles the document at once when the Markdown and colour themes change, and stores them', async () => {
    const before = await look();
    expect(before).toMatchObject({ theme: 'light', mdTheme: 'github', editorBg: rgb('#ffffff') });
    await click('[data-md-theme-card="nord"]');
    await waitFor('the Nord theme', async () => (await look()).editorBg === rgb('#f6f8fb'));
    expect(await run(() => document.querySelector('[data-md-theme-card="nord"]')!.getAttribute('aria-pressed'))).toBe('true');
    await click('[data-color-theme-card="dark"]');
    await waitFor('the dark Nord theme', async () => (await look()).editorBg === rgb('#2e3440'));
    expect(await look()).toMatchObject({ theme: 'dark', mdTheme: 'nord' });
    expect((await stored()).appearance).toMatchObject({ markdownTheme: 'nord', colorTheme: 'dark' });
    await click('[data-color-theme-card="light"]');
    await click('[data-md-theme-card="github"]');
    await waitFor('the light GitHub theme', async () => (await look()).editorBg === rgb('#ffffff'));
  });

  it('ignores a font size out of range and applies one within it', async () => {
    await click('.settings-dialog__search');
    pressKeys('ctrl+a', 'BackSpace');
    await waitFor('every category', async () => (await look()).categories.length === 8);
    await showCategory('editor');
    const field = '[data-setting="settings.fontSize"] input';
    const value = () => run(() => document.querySelector<HTMLInputElement>('[data-setting="settings.fontSize"] input')!.value);
    await click(field);
    pressKeys('ctrl+a');
    typeKeys('50');
    await waitFor('the typed 50', async () => (await value()) === '50');
    expect((await look()).fontSizeVar).toBe('15px');
    pressKeys('ctrl+a');
    typeKeys('20');
    await waitFor('the font size to apply', async () => (await look()).fontSizeVar === '20px');
    expect((await stored()).preferences.fontSize).toBe('20');
  });

  it('records a shortcut; Escape first ends a recording, a second Escape closes the dialog', async () => {
    await showCategory('shortcuts');
    const recorder = '[data-action="save"] button';
    const text = () => run(() => document.querySelector('[data-action="save"] button')!.textContent);
    await click(recorder);
    await waitFor('the recording', async () => (await text()) === 'Press shortcut…');
    pressKeys('ctrl+alt+k');
    await waitFor('the new binding', async () => (await text()) === 'Ctrl+Alt+K');
    expect(JSON.parse((await stored()).preferences.shortcuts).save).toBe('Mod+Alt+K');
    await click(recorder);
    await waitFor('the recording', async () => (await text()) === 'Press shortcut…');
    pressKeys('Escape');
    await waitFor('the recording to end', async () => (await text()) === 'Ctrl+Alt+K');
    expect((await look()).open).toBe(true);
    pressKeys('Escape');
    await waitFor('the dialog to close', async () => !(await look()).open);
  });

  it('opens on Appearance from the Theme menu and takes a style sheet chosen in the file dialog', async () => {
    const sheet = join(home.root, 'headings.css');
    writeFileSync(sheet, 'h1, .cm-md-h1 { color: #c01080; }\n');
    await click('[data-menu="theme"]');
    const entry = await editor.browser.$('[data-menu-id="themeSettings"]');
    await entry.waitForDisplayed({ timeout: 5000 });
    await entry.click();
    await waitFor('the Appearance page', async () => (await look()).page === 'appearance');
    const before = portal.calls().length;
    await click('[data-setting="settings.customCss"] .button');
    await waitFor('the file dialog', async () => portal.calls().length > before);
    expect(portal.calls()[before]).toMatchObject({ method: 'OpenFile' });
    portal.answer({ path: sheet });
    await waitFor('the style sheet', async () => (await look()).headingColour === rgb('#c01080'));
    expect(await run(() => document.querySelector('.settings-css__name')?.textContent)).toBe('headings.css');
    expect((await stored()).appearance.customCssPath).toBe(sheet);
    await click('[data-setting="settings.customCss"] .button:last-child');
    await waitFor('the style sheet to go', async () => (await look()).headingColour !== rgb('#c01080'));
    expect((await stored()).appearance.customCssPath).toBeUndefined();
  });

  it('looks right in both languages, light and dark', async () => {
    for (const language of ['en', 'zh'] as const) {
      await showCategory('general');
      await (await editor.browser.$('[data-setting="settings.language"] select')).selectByAttribute('value', language);
      const tag = language === 'en' ? 'en' : 'zh-CN';
      await waitFor(`the ${language} texts`, async () => (await editor.browser.execute(() => document.documentElement.lang)) === tag);
      for (const theme of ['light', 'dark'] as const) {
        await showCategory('appearance');
        await click(`[data-color-theme-card="${theme}"]`);
        await waitFor(`the ${theme} theme`, async () => (await look()).theme === theme);
        await saveShot(editor, `settings-appearance-${language}-${theme}`);
        await showCategory('general');
        // Another page starts at its top, whatever the previous one was scrolled to.
        expect(await run(() => document.querySelector('.settings-dialog__page')!.scrollTop)).toBe(0);
        await saveShot(editor, `settings-general-${language}-${theme}`);
      }
    }
  });
});
