// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  hasHost: vi.fn(() => true),
}));

vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

/** A system colour-scheme preference that the test can switch. */
function fakeSystemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    set(next: boolean) {
      dark = next;
      for (const listener of listeners) listener();
    },
  };
}

let loaded: unknown;
const root = () => document.documentElement;

function savedTrees(): unknown[] {
  return bridge.invoke.mock.calls.filter(([command]) => command === 'save_app_settings').map(([, args]) => args!.settings);
}

async function loadPage() {
  const store = await import('./store');
  await store.loadSettings();
  return {
    store,
    settings: (await import('./settingsTable')).settings,
    language: await import('./language'),
    colorTheme: await import('./colorTheme'),
    markdownTheme: await import('./markdownTheme'),
    editorStyle: await import('./editorStyle'),
    startup: await import('./startup'),
  };
}

beforeEach(() => {
  vi.resetModules();
  localStorage.clear();
  root().removeAttribute('lang');
  root().removeAttribute('data-theme');
  root().removeAttribute('data-md-theme');
  root().removeAttribute('style');
  loaded = {};
  bridge.invoke.mockReset();
  bridge.invoke.mockImplementation(async (command) => {
    if (command === 'load_app_settings') {
      if (loaded instanceof Error) throw loaded.message;
      return loaded;
    }
    return null;
  });
  fakeSystemScheme(false);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('language', () => {
  it.each([
    // stored, the desktop's locale, language applied and stored, lang
    ['en', 'zh-CN', 'en', 'en'],
    ['zh', 'en-US', 'zh', 'zh-CN'],
    ['fr', 'en-US', 'zh', 'zh-CN'],
    [undefined, 'zh-CN', 'zh', 'zh-CN'],
    [undefined, 'zh-TW', 'zh', 'zh-CN'],
    [undefined, 'zh', 'zh', 'zh-CN'],
    [undefined, 'en-US', 'en', 'en'],
    [undefined, 'de-DE', 'en', 'en'],
    [undefined, 'C', 'en', 'en'],
    [undefined, null, 'en', 'en'],
  ])('locale %s on a desktop in %s applies %s as lang %s and stores it at boot', async (stored, desktop, language, tag) => {
    loaded = stored === undefined ? {} : { locale: stored };
    const page = await loadPage();
    page.startup.applySettingsToPage(undefined, desktop);
    await page.store.waitForSettingsSaves();
    expect(page.language.currentLanguage()).toBe(language);
    expect(root().lang).toBe(tag);
    expect(savedTrees()).toEqual([{ locale: language }]);
  });

  it.each([
    ['zh_CN.UTF-8', 'zh'],
    ['ZH-hk', 'zh'],
    ['zhx', 'en'],
    ['en_US', 'en'],
    ['', 'en'],
    [undefined, 'en'],
  ])('the desktop locale %s means %s', async (tag, language) => {
    const page = await loadPage();
    expect(page.language.languageOfLocale(tag)).toBe(language);
  });

  it('switching the language stores it, sets lang and tells the listeners', async () => {
    const page = await loadPage();
    const heard: string[] = [];
    page.language.onLanguageChange((l) => heard.push(l));
    page.language.setLanguage('en');
    expect(root().lang).toBe('en');
    expect(page.settings.locale.get()).toBe('en');
    expect(heard).toEqual(['en']);
    const { t } = await import('../../locales');
    expect(t('win.close')).toBe('Close');
  });

  it.each([
    ['zh-CN', 'zh-CN'],
    ['en-GB', 'en'],
  ])('does not touch an unreadable settings file at boot (desktop %s shows %s)', async (desktop, tag) => {
    loaded = new Error('设置文件格式错误: expected value at line 1 column 1');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const page = await loadPage();
    expect(logged).toHaveBeenCalledWith('读取设置失败，将使用默认设置', '设置文件格式错误: expected value at line 1 column 1');
    page.startup.applySettingsToPage(undefined, desktop);
    await page.store.waitForSettingsSaves();
    expect(root().lang).toBe(tag);
    expect(savedTrees()).toEqual([]);
  });
});

describe('colour theme', () => {
  it.each([
    ['light', false, 'light'],
    ['dark', false, 'dark'],
    ['system', true, 'dark'],
    ['system', false, 'light'],
    ['bogus', true, 'dark'],
  ])('preference %s with a dark system %s paints %s', async (preference, systemDark, theme) => {
    fakeSystemScheme(systemDark);
    loaded = { appearance: { colorTheme: preference } };
    const page = await loadPage();
    const events: unknown[] = [];
    window.addEventListener(page.colorTheme.VISUAL_THEME_CHANGED_EVENT, (e) => events.push((e as CustomEvent).detail));
    page.colorTheme.applyColorTheme();
    expect(root().dataset.theme).toBe(theme);
    expect(events).toHaveLength(1);
    expect(localStorage.getItem('marlune.bootstrapTheme')).toBe(page.settings.theme.get());
  });

  it('follows the system while the preference is "system", and only then', async () => {
    const system = fakeSystemScheme(false);
    const page = await loadPage();
    page.colorTheme.setColorTheme('system');
    expect(root().dataset.theme).toBe('light');
    system.set(true);
    expect(root().dataset.theme).toBe('dark');
    page.colorTheme.setColorTheme('light');
    system.set(false);
    system.set(true);
    expect(root().dataset.theme).toBe('light');
    expect(localStorage.getItem('marlune.bootstrapTheme')).toBe('light');
  });

  it.each([
    ['dark', false, 'dark'],
    ['system', true, 'dark'],
    ['nonsense', true, 'dark'],
    [null, false, 'light'],
  ])('the first frame takes %s from local storage (dark system %s) → %s', async (stored, systemDark, theme) => {
    fakeSystemScheme(systemDark);
    if (stored !== null) localStorage.setItem('marlune.bootstrapTheme', stored);
    const { applyBootstrapTheme } = await import('./colorTheme');
    applyBootstrapTheme();
    expect(root().dataset.theme).toBe(theme);
  });

  it('setting the theme stores it', async () => {
    const page = await loadPage();
    page.colorTheme.setColorTheme('dark');
    await page.store.waitForSettingsSaves();
    expect(savedTrees()).toEqual([{ appearance: { colorTheme: 'dark' } }]);
  });
});

describe('editor style and Markdown theme', () => {
  it('sets the style variables from the settings', async () => {
    loaded = {
      preferences: {
        fontSize: '18', lineHeight: '2', editorWidthPreset: 'standard', focusMaxWidth: '50',
        typewriterPadding: '30', fontFamily: 'serif', monoFontFamily: 'jetbrains', editorZoom: '110',
      },
    };
    const page = await loadPage();
    page.editorStyle.applyEditorSettings();
    const style = root().style;
    expect({
      size: style.getPropertyValue('--editor-font-size'),
      lineHeight: style.getPropertyValue('--editor-line-height'),
      width: style.getPropertyValue('--editor-max-width'),
      focus: style.getPropertyValue('--editor-focus-max-width'),
      padding: style.getPropertyValue('--typewriter-padding'),
      body: style.getPropertyValue('--editor-font-family'),
      custom: style.getPropertyValue('--editor-custom-font'),
      mono: style.getPropertyValue('--editor-mono-font'),
      zoom: style.getPropertyValue('--editor-zoom'),
      render: style.getPropertyValue('--editor-render-font-size'),
    }).toEqual({
      size: '18px',
      lineHeight: '2',
      width: '64rem',
      focus: '50rem',
      padding: '30vh',
      body: 'Georgia, Cambria, "Times New Roman", "Songti SC", SimSun, "Noto Serif CJK SC", "Source Han Serif SC", "Noto Serif SC", serif',
      custom: 'Georgia, Cambria, "Times New Roman", "Songti SC", SimSun, "Noto Serif CJK SC", "Source Han Serif SC", "Noto Serif SC", serif',
      mono: '"JetBrains Mono", ui-monospace, Consolas, "Noto Sans Mono CJK SC", "Noto Sans CJK SC", "Microsoft YaHei", monospace',
      zoom: '1.1',
      render: '19.8px',
    });

    page.settings.fontFamily.set('system');
    page.settings.editorWidthPreset.set('full');
    page.editorStyle.applyEditorSettings();
    expect(style.getPropertyValue('--editor-custom-font')).toBe('');
    expect(style.getPropertyValue('--editor-max-width')).toBe('95vw');
  });

  it('follows later changes of the settings it is built from', async () => {
    const page = await loadPage();
    page.startup.applySettingsToPage();
    const stop = page.startup.followSettingChanges();
    page.settings.fontSize.set(22);
    page.settings.editorZoom.set(120);
    expect(root().style.getPropertyValue('--editor-render-font-size')).toBe('26.4px');
    page.settings.editorWidthPreset.set('compact');
    expect(root().style.getPropertyValue('--editor-max-width')).toBe('46rem');
    stop();
    page.settings.fontSize.set(14);
    expect(root().style.getPropertyValue('--editor-font-size')).toBe('22px');
  });

  it('applies the Markdown theme as the root attribute, old ids included', async () => {
    loaded = { appearance: { markdownTheme: 'paper' } };
    const page = await loadPage();
    page.markdownTheme.applyMarkdownTheme();
    expect(root().dataset.mdTheme).toBe('vue');
    page.markdownTheme.setMarkdownTheme('academic');
    expect(root().dataset.mdTheme).toBe('academic');
    expect(page.settings.markdownTheme.get()).toBe('academic');
  });

  it('boot applies everything at once', async () => {
    loaded = { locale: 'en', appearance: { colorTheme: 'dark', markdownTheme: 'nord' }, preferences: { fontSize: '20' } };
    const page = await loadPage();
    page.startup.applySettingsToPage();
    expect([root().lang, root().dataset.theme, root().dataset.mdTheme, root().style.getPropertyValue('--editor-font-size')])
      .toEqual(['en', 'dark', 'nord', '20px']);
  });
});
