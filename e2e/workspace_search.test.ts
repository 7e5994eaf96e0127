/**
 * Quick open and the workspace search in the real program: the workspace folders come
 * from the settings, the dialogs open with their shortcuts through the X server, quick open
 * ranks and opens a file, and the workspace search pages through 250 hits and opens hit 201
 * at its line, with and without Regex.
 */
import type { ChildProcess } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { ensureWindowManager, focusMainWindow, pressKeys, typeKeys, stopWindowManager } from './desktop';
import { focusedFieldWrites, recordFocusedFieldWrites } from './focusedFieldWrites';
import { type Editor, startEditor } from './harness';
import { saveShot } from './shots';

/** A workspace whose "needle" lines make 250 hits: 120 in a.md, then 130 in b.md on even lines. */
function writeWorkspace(root: string): void {
  const file = (relative: string, text: string) => {
    mkdirSync(join(root, relative, '..'), { recursive: true });
    writeFileSync(join(root, relative), text);
  };
  file('readme.md', '# Read me\n');
  file('thread.md', '# A thread\n\nnothing to find\n');
  file('other.md', 'other\n');
  file('notes/read/x.md', 'x\n');
  file('skip.txt', 'needle 1\n');
  file('.hidden/h.md', 'needle 1\n');
  file('search/a.md', Array.from({ length: 120 }, (_, i) => `needle ${i + 1}`).join('\n'));
  file('search/b.md', Array.from({ length: 130 }, (_, i) => `filler ${i + 1}\nneedle ${i + 1}`).join('\n'));
}

describe('quick open and workspace search', () => {
  let ui: Editor;
  let wm: ChildProcess | undefined;
  let workspace: string;

  const run = <T>(script: () => T) => ui.browser.execute(script) as Promise<T>;
  const waitFor = (what: string, check: () => Promise<boolean>) =>
    ui.browser.waitUntil(check, { timeout: 20000, timeoutMsg: `timed out waiting for ${what}` });
  const texts = (selector: string) =>
    ui.browser.execute((s: string) => [...document.querySelectorAll(s)].map((e) => e.textContent ?? ''), selector);
  const text = async (selector: string) => (await texts(selector))[0] ?? null;
  const setSetting = (key: string, value: string) => ui.changeSetting(key, value);
  const setLanguage = (language: 'en' | 'zh') =>
    ui.browser.execute((l: string) => (window as any).__marluneTest.setLanguage(l), language);
  const status = () => text('.statusbar');
  /** Waits until a text equals `expected`, saying what it was instead on a time-out. */
  async function waitForText(selector: string, expected: string): Promise<void> {
    try {
      await ui.browser.waitUntil(async () => (await text(selector)) === expected, { timeout: 20000 });
    } catch {
      const input = await run(() => (document.activeElement as HTMLInputElement | null)?.value ?? null);
      throw new Error(`${selector} shows "${await text(selector)}" instead of "${expected}" (focused input: ${input})`);
    }
  }
  /** Screenshots show the last painted frame: let the page paint what the checks just saw. */
  async function shot(name: string): Promise<void> {
    await ui.browser.executeAsync((done: () => void) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
    await saveShot(ui, name);
  }
  const activeTab = () => text('.doc-tab--active');
  const highlighted = () =>
    run(() => document.querySelector('.global-search__hit[data-highlighted="true"]')?.getAttribute('data-hit-index') ?? null);

  async function openQuickOpen(query: string): Promise<void> {
    pressKeys('ctrl+p');
    await waitFor('quick open', async () => (await run(() => document.activeElement?.closest('.quick-open') !== null)) === true);
    await recordFocusedFieldWrites(ui);
    typeKeys(query);
  }

  async function openSearch(): Promise<void> {
    pressKeys('ctrl+shift+f');
    await waitFor('the workspace search', async () => (await run(() => document.activeElement?.closest('.global-search') !== null)) === true);
  }

  async function closeDialog(): Promise<void> {
    pressKeys('Escape');
    await waitFor('the dialog to close', async () => (await run(() => document.querySelector('.search-dialog'))) === null);
  }

  beforeAll(async () => {
    ui = await startEditor();
    wm = await ensureWindowManager(ui.home);
    workspace = join(ui.home.root, 'workspace');
    writeWorkspace(workspace);
    focusMainWindow();
  });
  afterAll(async () => {
    await ui?.close();
    await stopWindowManager(wm);
  });

  it('offers to open a folder while the workspace has none', async () => {
    await setLanguage('en');
    await openSearch();
    expect(await text('.global-search__no-scope p')).toBe('Open a folder or recent files to search');
    // The button runs the sidebar's Open Folder.
    expect(await run(() => (document.querySelector('.global-search__no-scope button') as HTMLButtonElement).disabled)).toBe(false);
    await closeDialog();
  });

  it('quick open ranks the workspace files by name and opens the chosen one', async () => {
    await setSetting('pindrel.workspaceFolders', JSON.stringify([workspace]));
    await openQuickOpen('read');
    await waitFor('three ranked rows', async () => (await texts('.quick-open__name')).length === 3);
    // Typed keys stay the field's own edits (a script write would repaint the whole window).
    expect(await focusedFieldWrites(ui)).toEqual([]);
    expect(await texts('.quick-open__name')).toEqual(['readme.md', 'thread.md', 'x.md']);
    expect(await texts('.quick-open .search-dialog__folder')).toEqual([workspace, workspace, join(workspace, 'notes/read')]);
    await shot('quick-open-en');
    pressKeys('Down', 'Down', 'Down', 'Up');
    await waitFor('the highlight on thread.md', async () =>
      run(() => document.querySelector('.quick-open__row[aria-selected="true"] .quick-open__name')?.textContent === 'thread.md'),
    );
    pressKeys('Return');
    await waitFor('thread.md to open', async () => (await activeTab())?.includes('thread.md') ?? false);
    expect(await run(() => document.querySelector('.search-dialog'))).toBe(null);

    // The active document carries the "current" tag; a query that matches nothing says so.
    await openQuickOpen('thread');
    await waitFor('the current tag', async () => (await text('.quick-open__current')) === 'current');
    typeKeys('zzz');
    await waitFor('no matching files', async () => (await text('.quick-open .search-dialog__empty')) === 'No matching files');
    await closeDialog();
  });

  async function searchAndOpenHit201(query: string, regex: boolean, openWith: 'Return' | 'click'): Promise<void> {
    await openSearch();
    if (regex) await run(() => (document.querySelectorAll('.global-search__options input')[1] as HTMLInputElement).click());
    typeKeys(query);
    await waitForText('.search-pages__range', '1–100 / 250');
    await waitFor('the search to finish', async () => (await run(() => document.querySelector('.search-dialog__spinner'))) === null);
    expect(await texts('.global-search__name')).toEqual(['a.md']);
    expect(await highlighted()).toBe('0');
    const previous = () => run(() => (document.querySelectorAll('.search-pages__button')[0] as HTMLButtonElement).disabled);
    expect(await previous()).toBe(true);
    await ui.browser.$('.search-pages__button:last-child').click();
    await waitFor('the second page', async () => (await text('.search-pages__range')) === '101–200 / 250');
    expect(await highlighted()).toBe('100');
    expect(await texts('.global-search__name')).toEqual(['a.md', 'b.md']);
    await ui.browser.$('.search-pages__button:last-child').click();
    await waitFor('the third page', async () => (await text('.search-pages__range')) === '201–250 / 250');
    expect(await highlighted()).toBe('200');
    expect(await run(() => (document.querySelectorAll('.search-pages__button')[1] as HTMLButtonElement).disabled)).toBe(true);
    // Hit 201 is the 81st needle of b.md, on line 162.
    expect(await text('.global-search__hit[data-hit-index="200"]')).toBe('Ln 162needle 81');
    if (openWith === 'click') await ui.browser.$('.global-search__hit[data-hit-index="200"]').click();
    else {
      await run(() => (document.querySelector('.global-search .search-dialog__input') as HTMLInputElement).focus());
      pressKeys('Return');
    }
    await waitFor('b.md to open', async () => (await activeTab())?.includes('b.md') ?? false);
    await waitFor('the cursor on line 162', async () => (await status())?.includes('Ln 162') ?? false);
    expect(await run(() => document.querySelector('.search-dialog'))).toBe(null);
  }

  it('pages through 250 plain-text hits and opens hit 201 at its line', async () => {
    await searchAndOpenHit201('needle', false, 'Return');
  });

  it('does the same with Regex on, from another tab, and refuses a broken pattern at once', async () => {
    await ui.browser.$('.doc-tab[title$="thread.md"]').click();
    await waitFor('thread.md to be active', async () => (await activeTab())?.includes('thread.md') ?? false);
    await searchAndOpenHit201('^needle \\d+$', true, 'click');

    await openSearch();
    await run(() => (document.querySelectorAll('.global-search__options input')[1] as HTMLInputElement).click());
    typeKeys('a(');
    await waitForText('.global-search .search-dialog__empty', 'Invalid regular expression');
    expect(await run(() => document.querySelector('.search-dialog__spinner'))).toBe(null);
    await closeDialog();
  });

  it('opens again at once when its shortcut follows the Escape that closed it', async () => {
    // Both keys go in one task, before the page paints: the closed dialog must no longer
    // count as open when the shortcut is looked at.
    for (const [shortcut, dialog] of [
      [{ key: 'p', code: 'KeyP', shiftKey: false }, '.quick-open'],
      [{ key: 'F', code: 'KeyF', shiftKey: true }, '.global-search'],
    ] as const) {
      await openSearch();
      const reopened = await ui.browser.executeAsync(
        (press: { key: string; code: string; shiftKey: boolean }, selector: string, done: (shown: string) => void) => {
          const key = (init: KeyboardEventInit) =>
            (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
          key({ key: 'Escape', code: 'Escape' });
          // The page renders the closing in a microtask; the next paint is far later.
          void Promise.resolve().then(() => {
            const closed = document.querySelector('.search-dialog') === null;
            key({ ...press, ctrlKey: true });
            void Promise.resolve().then(() => done(`${closed} ${document.querySelector(selector) !== null}`));
          });
        },
        shortcut,
        dialog,
      );
      expect(reopened).toBe('true true');
      await closeDialog();
    }
  });

  it('shows both dialogs in Chinese and in the dark theme', async () => {
    for (const [language, theme] of [
      ['zh', 'light'],
      ['en', 'dark'],
    ] as const) {
      await setLanguage(language);
      // The settings dialog applies a colour theme this way.
      await ui.browser.execute((th: string) => document.documentElement.setAttribute('data-theme', th), theme);
      await openQuickOpen('read');
      await waitFor('ranked rows', async () => (await texts('.quick-open__name')).length === 3);
      await shot(`quick-open-${language}-${theme}`);
      await closeDialog();
      await openSearch();
      typeKeys('needle');
      await waitFor('hits', async () => (await text('.search-pages__range')) === '1–100 / 250');
      await waitFor('the search to finish', async () => (await run(() => document.querySelector('.search-dialog__spinner'))) === null);
      expect(await run(() => document.querySelectorAll('.global-search__hit').length)).toBe(100);
      await shot(`workspace-search-${language}-${theme}`);
      expect(await run(() => document.querySelectorAll('.global-search__hit').length)).toBe(100);
      await closeDialog();
    }
  });
});
