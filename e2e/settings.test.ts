import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

import { type Editor, TestHome, startEditor } from './harness';

let editor: Editor | undefined;
let home: TestHome | undefined;
afterEach(async () => {
  await editor?.close();
  editor = undefined;
  home?.dispose();
  home = undefined;
});

function settingsFile(home: TestHome): string {
  return join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'settings.json');
}

function writeSettings(home: TestHome, text: string): void {
  const path = settingsFile(home);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
}

/**
 * Waits until the host has handled every command the page sent so far: inline commands run
 * one at a time in arrival order, so once a later one answers, an earlier save is on disk.
 */
async function settle(e: Editor): Promise<void> {
  await e.call('is_directory', { path: '/' });
}

/** What the boot applied to the root element. */
function rootState(e: Editor) {
  return e.browser.execute(() => {
    const root = document.documentElement;
    return {
      lang: root.lang,
      theme: root.dataset.theme,
      mdTheme: root.dataset.mdTheme,
      fontSize: root.style.getPropertyValue('--editor-font-size'),
      renderFontSize: root.style.getPropertyValue('--editor-render-font-size'),
      bootstrapTheme: localStorage.getItem('marlune.bootstrapTheme'),
      storageKeys: Object.keys(localStorage).sort(),
      settingsBeforeRender:
        performance.getEntriesByName('marlune:settings-ready')[0].startTime <=
        performance.getEntriesByName('marlune:app-rendered')[0].startTime,
    };
  });
}

describe('settings', () => {
  it('stores the language at the first start, in the pretty form', async () => {
    home = new TestHome();
    editor = await startEditor({ home });
    await settle(editor);
    expect(readFileSync(settingsFile(home), 'utf8')).toBe('{\n  "locale": "zh"\n}\n');
    expect((await rootState(editor)).lang).toBe('zh-CN');
  });

  it.each([
    ['an English desktop', { LANGUAGE: 'en_GB' }, 'en', 'en'],
    ['a desktop whose language list puts Chinese first', { LANGUAGE: 'zh_TW:en_US' }, 'zh', 'zh-CN'],
    ['a desktop whose language list is empty, in English', { LANGUAGE: '', LC_MESSAGES: 'en_US.UTF-8' }, 'en', 'en'],
  ])('starts on %s in its language and stores it', async (_what, env, stored, lang) => {
    home = new TestHome();
    editor = await startEditor({ home, env });
    await settle(editor);
    expect(JSON.parse(readFileSync(settingsFile(home), 'utf8'))).toEqual({ locale: stored });
    expect((await rootState(editor)).lang).toBe(lang);
    const menuTitle = await editor.browser.execute(() => document.querySelector('[data-menu="file"]')?.textContent);
    expect(menuTitle).toBe(stored === 'en' ? 'File' : '文件(F)');
  });

  it('keeps a stored language whatever the desktop speaks', async () => {
    home = new TestHome();
    writeSettings(home, '{\n  "locale": "zh"\n}\n');
    editor = await startEditor({ home, env: { LANGUAGE: 'en_US' } });
    await settle(editor);
    expect((await rootState(editor)).lang).toBe('zh-CN');
    expect(readFileSync(settingsFile(home), 'utf8')).toBe('{\n  "locale": "zh"\n}\n');
  });

  it('applies the stored settings before the first render', async () => {
    home = new TestHome();
    writeSettings(
      home,
      JSON.stringify({
        locale: 'en',
        appearance: { colorTheme: 'dark', markdownTheme: 'ink' },
        preferences: { fontSize: '20', editorZoom: '120' },
      }),
    );
    editor = await startEditor({ home });
    expect(await rootState(editor)).toEqual({
      lang: 'en',
      theme: 'dark',
      mdTheme: 'github',
      fontSize: '20px',
      renderFontSize: '24px',
      bootstrapTheme: 'dark',
      storageKeys: ['marlune.bootstrapTheme'],
      settingsBeforeRender: true,
    });
    await settle(editor);
    // Members in key order, two-space indentation, a final line feed.
    expect(readFileSync(settingsFile(home), 'utf8')).toBe(
      '{\n  "appearance": {\n    "colorTheme": "dark",\n    "markdownTheme": "ink"\n  },\n  "locale": "en",\n' +
        '  "preferences": {\n    "editorZoom": "120",\n    "fontSize": "20"\n  }\n}\n',
    );
  });

  it('starts with defaults from a broken settings.json and leaves the file as it is', async () => {
    home = new TestHome();
    const broken = '{"locale": "en", "appearance": {"colorTheme": "dark"';
    writeSettings(home, broken);
    editor = await startEditor({ home });
    await settle(editor);
    const state = await rootState(editor);
    expect([state.lang, state.fontSize]).toEqual(['zh-CN', '15px']);
    expect(readFileSync(settingsFile(home), 'utf8')).toBe(broken);
    // The first change the user makes writes a sound file again.
    await editor.changeSetting('pindrel.fontSize', '17');
    expect(JSON.parse(readFileSync(settingsFile(home), 'utf8'))).toEqual({ preferences: { fontSize: '17' } });
  });

  it('stores a change made in the page at once, and applies it before the first render after a restart', async () => {
    home = new TestHome();
    editor = await startEditor({ home });
    await settle(editor);
    await editor.changeSetting('pindrel.fontSize', '18');
    expect(readFileSync(settingsFile(home), 'utf8')).toBe(
      '{\n  "locale": "zh",\n  "preferences": {\n    "fontSize": "18"\n  }\n}\n',
    );
    await editor.close();
    editor = await startEditor({ home });
    const state = await rootState(editor);
    expect([state.fontSize, state.settingsBeforeRender]).toEqual(['18px', true]);
  });

  it('moves legacy local-storage values into settings.json and removes them', async () => {
    home = new TestHome();
    editor = await startEditor({ home });
    await settle(editor);
    await editor.browser.execute(() => {
      localStorage.setItem('pindrel.fontSize', '22');
      localStorage.setItem('marlune.locale', 'en');
      localStorage.setItem('pindrel.sessionRecovery', '{}');
      localStorage.setItem('pindrel.shortcuts', '{"save":"Mod+S"}');
    });
    // A new page loads the settings again; the stored locale "zh" wins over the legacy one.
    await editor.browser.refresh();
    await editor.browser.waitUntil(() =>
      editor!.browser.execute(() => performance.getEntriesByName('marlune:app-rendered').length > 0),
    );
    await settle(editor);
    const state = await rootState(editor);
    expect([state.lang, state.fontSize]).toEqual(['zh-CN', '22px']);
    expect(state.storageKeys).toEqual(['marlune.bootstrapTheme', 'pindrel.shortcuts']);
    expect(JSON.parse(readFileSync(settingsFile(home), 'utf8'))).toEqual({
      locale: 'zh',
      preferences: { fontSize: '22' },
    });
  });
});
