/**
 * Markdown themes and the user's style sheet in the real web view: each theme restyles the
 * document and tints the window in its light and dark variant, chosen from the Theme menu
 * with the mouse; the user's style sheet reaches only the editor area.
 */
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, startFakePortal } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

let editor: Editor;
let home: TestHome;
let portal: FakePortal;

/** Editor background and window background of each theme, light and dark, and the heading font's first family. */
const THEMES: [id: string, name: string, editorBg: [string, string], windowBg: [string, string], headingFont: string | null][] = [
  ['pixyll', 'Pixyll', ['#ffffff', '#1e2024'], ['#f7f7f7', '#17191d'], 'Lato'],
  ['github', 'GitHub', ['#ffffff', '#0d1117'], ['#f6f8fa', '#010409'], 'Open Sans'],
  ['newsprint', 'Newsprint', ['#f3f2ee', '#201e1c'], ['#eae8e1', '#191715'], 'PT Serif'],
  ['whitey', 'Whitey', ['#fefefe', '#1c1d1f'], ['#f7f7f7', '#161719'], 'Vollkorn'],
  ['night', 'Night', ['#363b40', '#363b40'], ['#2c2f33', '#2c2f33'], 'Lucida Grande'],
  ['lapis', 'Lapis', ['#ffffff', '#191e26'], ['#f2f5fa', '#13171f'], 'Source Han Sans SC'],
  ['sepia', 'Warm Paper', ['#faf6ee', '#221e1a'], ['#f1ebdf', '#1a1714'], 'Georgia'],
  ['nord', 'Nord', ['#f6f8fb', '#2e3440'], ['#e5e9f0', '#242933'], 'Inter'],
  ['academic', 'Academic', ['#ffffff', '#1a1b1d'], ['#f5f5f2', '#141517'], 'STIX Two Text'],
  ['vue', 'Vue', ['#ffffff', '#1e1e1e'], ['#f3f6f5', '#181a1b'], null],
  ['minimal', 'Minimal', ['#ffffff', '#1e1e1e'], ['#f4f6f6', '#191b1b'], null],
];

function rgb(hex: string): string {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}

/** The painted colours that show a theme: the editor area, the title bar and the first heading. */
function look() {
  return editor.browser.execute(() => {
    const host = document.querySelector('.editor-panel:not([hidden]) .editor-host') as HTMLElement;
    const heading = host.querySelector('.cm-md-h1') as HTMLElement | null;
    return {
      theme: document.documentElement.dataset.mdTheme,
      editorBg: getComputedStyle(host).backgroundColor,
      titleBg: getComputedStyle(document.querySelector('.titlebar')!).backgroundColor,
      headingFont: heading ? getComputedStyle(heading).fontFamily : '',
      headingColour: heading ? getComputedStyle(heading).color : '',
    };
  });
}

async function setColourTheme(theme: 'light' | 'dark'): Promise<void> {
  await editor.browser.execute((t: string) => {
    document.documentElement.dataset.theme = t;
  }, theme);
}

beforeAll(async () => {
  home = new TestHome();
  portal = await startFakePortal(home);
  // The desktop prefers light at start; the colour theme is left at "system".
  portal.setColorScheme(2);
  editor = await startEditor({ home, env: { LANGUAGE: 'en_GB', GTK_USE_PORTAL: '1' } });
  const b = editor.browser;
  await (await b.$('.welcome__actions button:nth-child(4)')).click();
  await b.waitUntil(() => b.execute(() => !!document.querySelector('.editor-panel:not([hidden]) .cm-md-h1')), {
    timeout: 20000,
    timeoutMsg: 'the sample did not open',
  });
}, 120000);

afterAll(async () => {
  await editor?.close();
  portal?.stop();
  home?.dispose();
});

/** The root's colour theme once it is `theme`; fails after a few seconds. */
async function waitForColourTheme(theme: string): Promise<void> {
  await editor.browser.waitUntil(() => editor.browser.execute((t: string) => document.documentElement.dataset.theme === t, theme), {
    timeout: 10000,
    timeoutMsg: `the window did not turn ${theme}`,
  });
}

describe('themes', () => {
  it('follows the desktop switching between dark and light while the colour theme is "system", and not when one is chosen', async () => {
    const b = editor.browser;
    await waitForColourTheme('light');
    portal.setColorScheme(1);
    await waitForColourTheme('dark');
    await saveShot(editor, 'theme-follows-dark-desktop');
    portal.setColorScheme(2);
    await waitForColourTheme('light');
    // A chosen colour theme holds whatever the desktop does.
    await b.execute(() => (window as any).__marluneTest.settingsStore.write('pindrel.theme', 'light'));
    portal.setColorScheme(1);
    await b.waitUntil(() => b.execute(() => matchMedia('(prefers-color-scheme: dark)').matches), { timeout: 10000 });
    expect(await b.execute(() => document.documentElement.dataset.theme)).toBe('light');
    await b.execute(() => (window as any).__marluneTest.settingsStore.write('pindrel.theme', 'system'));
    portal.setColorScheme(2);
    await waitForColourTheme('light');
  });

  it('sets lines on the text column, list items and quotes past it, and air above headings', async () => {
    const indents = await editor.browser.execute(() => {
      const host = document.querySelector('.editor-panel:not([hidden]) .editor-host')!;
      const left = (selector: string) => {
        const line = host.querySelector(selector);
        return line ? parseFloat(getComputedStyle(line).paddingLeft) : -1;
      };
      const heading = host.querySelector('.md-heading-2');
      return {
        text: left('.cm-line:not(.md-list-item):not(.md-blockquote)'),
        list: left('.md-list-item'),
        quote: left('.md-blockquote'),
        padX: parseFloat(getComputedStyle(host).getPropertyValue('--editor-padding-x')),
        headingAir: heading ? parseFloat(getComputedStyle(heading).paddingTop) : -1,
      };
    });
    expect(indents.text).toBe(indents.padX);
    expect(indents.headingAir).toBeGreaterThan(5);
    expect(indents.list).toBeGreaterThan(indents.text + 10);
    expect(indents.quote).toBeGreaterThan(indents.text + 10);
  });

  it('applies every Markdown theme chosen from the Theme menu, light and dark, to the document and the window', async () => {
    const b = editor.browser;
    const seen: Record<string, string>[] = [];
    const expected: unknown[] = [];
    for (const [id, name, editorBg, windowBg, headingFont] of THEMES) {
      await (await b.$('button[data-menu="theme"]')).click();
      await (await b.$(`.menu__label=${name}`)).click();
      for (const [variant, index] of [['light', 0], ['dark', 1]] as const) {
        await setColourTheme(variant);
        const now = await look();
        seen.push({ ...now, theme: now.theme ?? "", headingFont: now.headingFont.split(',')[0].replace(/["']/g, '').trim(), variant });
        expected.push({
          theme: id,
          editorBg: rgb(editorBg[index]),
          titleBg: rgb(windowBg[index]),
          headingFont: headingFont ?? seen.at(-1)!.headingFont,
          headingColour: now.headingColour,
          variant,
        });
        await saveShot(editor, `theme-${id}-${variant}`);
      }
      await setColourTheme('light');
    }
    expect(seen).toEqual(expected);
    // The choice is stored.
    const stored = await b.execute(() => (window as any).__marluneTest.settingsStore.read('pindrel.markdownTheme'));
    expect(stored).toBe('minimal');
  });

  it('confines the user style sheet to the editor area, drops imports and keeps only the latest file', async () => {
    const b = editor.browser;
    await (await b.$('button[data-menu="theme"]')).click();
    await (await b.$('.menu__label=GitHub')).click();
    const before = await look();
    const first = join(editor.home.root, 'first.css');
    const second = join(editor.home.root, 'user.css');
    writeFileSync(first, 'h1, .cm-md-h1 { color: rgb(0, 0, 200) !important; }');
    writeFileSync(
      second,
      [
        '@import url("https://example.invalid/x.css");',
        'body { background: rgb(10, 20, 30) !important; }',
        '.cm-md-h1 { color: rgb(200, 0, 0) !important; }',
        '.titlebar { background: rgb(0, 200, 0) !important; }',
        '@media screen { .cm-line { letter-spacing: 1px; } }',
      ].join('\n'),
    );
    await b.execute(
      (a: string, c: string) => {
        (window as any).__marluneTest.customTheme.setCustomCssPath(a);
        (window as any).__marluneTest.customTheme.setCustomCssPath(c);
      },
      first,
      second,
    );
    await b.waitUntil(async () => (await look()).headingColour === 'rgb(200, 0, 0)', {
      timeout: 10000,
      timeoutMsg: 'the user style sheet did not colour the heading',
    });
    const after = await look();
    const sheet = await b.execute(() => document.querySelector('.editor-panel:not([hidden]) style#pindrel-custom-css')?.textContent ?? '');
    expect(after.editorBg).toBe('rgb(10, 20, 30)');
    expect(after.titleBg).toBe(before.titleBg);
    expect(sheet).not.toContain('@import');
    expect(sheet).toContain('.editor-host .titlebar');
    expect(sheet).toMatch(/@media screen \{ \.editor-host \.cm-line \{ letter-spacing: 1px; \} \}/);
    expect(sheet).not.toContain('rgb(0, 0, 200)');
    await saveShot(editor, 'theme-user-style-sheet');

    // A file that cannot be read leaves no custom style; clearing the setting removes it too.
    await b.execute((p: string) => (window as any).__marluneTest.customTheme.setCustomCssPath(p), join(editor.home.root, 'missing.css'));
    await b.waitUntil(async () => (await look()).headingColour !== 'rgb(200, 0, 0)', { timeout: 10000 });
    expect(await b.execute(() => document.querySelectorAll('style#pindrel-custom-css').length)).toBe(0);
    await b.execute((p: string) => (window as any).__marluneTest.customTheme.setCustomCssPath(p), second);
    await b.waitUntil(async () => (await look()).headingColour === 'rgb(200, 0, 0)', { timeout: 10000 });
    await b.execute(() => (window as any).__marluneTest.customTheme.setCustomCssPath(undefined));
    expect((await look()).headingColour).toBe(before.headingColour);
  });
});
