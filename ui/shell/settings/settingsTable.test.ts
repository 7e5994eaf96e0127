import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn() }));

import { createSettings, type Settings } from './settingsTable';
import { createSettingsStore } from './store';

function fresh() {
  const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
  return { store, settings: createSettings(store) };
}

type Name = keyof Settings;

// [setting, stored text (undefined: nothing stored), value read]
const READS: [Name, string | undefined, unknown][] = [
  ['locale', 'en', 'en'],
  ['locale', 'fr', 'zh'],
  ['locale', undefined, 'zh'],
  ['theme', 'dark', 'dark'],
  ['theme', 'sepia', 'system'],
  ['theme', undefined, 'system'],
  ['markdownTheme', 'nord', 'nord'],
  ['markdownTheme', 'ink', 'github'],
  ['markdownTheme', 'paper', 'vue'],
  ['markdownTheme', 'focus', 'minimal'],
  ['markdownTheme', 'Nord', 'github'],
  ['customCss', undefined, undefined],
  ['customCss', '/s.css', '/s.css'],
  ['sidebarTab', 'outline', 'outline'],
  ['sidebarTab', 'bogus', 'files'],
  ['fontSize', '30', 15],
  ['fontSize', 'abc', 15],
  ['fontSize', '13.5', 13.5],
  ['fontSize', '', 15],
  ['fontSize', '12', 12],
  ['fontSize', '28', 28],
  ['lineHeight', '2.4', 2.4],
  ['lineHeight', '1.3', 1.75],
  ['editorWidthPreset', 'wide', 'wide'],
  ['editorWidthPreset', 'huge', 'full'],
  ['focusMaxWidth', '61', 40],
  ['defaultEditorMode', 'source', 'source'],
  ['defaultEditorMode', 'Source', 'preview'],
  ['lineNumbers', 'on', true],
  ['lineNumbers', 'true', false],
  ['wordWrap', 'off', false],
  ['wordWrap', 'yes', true],
  ['tabSize', '9', 2],
  ['tabSize', '4', 4],
  ['spellCheck', undefined, false],
  ['restoreLastFolder', undefined, true],
  ['restoreLastFile', 'off', false],
  ['fontFamily', 'serif', 'serif'],
  ['fontFamily', 'mono', 'system'],
  ['monoFontFamily', 'jetbrains', 'jetbrains'],
  ['monoFontFamily', 'JetBrains', 'system'],
  ['editorZoom', '79', 100],
  ['editorZoom', '150', 150],
  ['sidebarVisible', 'off', false],
  ['sidebarWidth', '179', 248],
  ['sidebarWidth', '520', 520],
  ['defaultSidebarTab', 'recent', 'recent'],
  ['defaultSidebarTab', 'files', 'files'],
  ['defaultSidebarTab', 'x', 'files'],
  ['confirmDiscard', undefined, true],
  ['confirmDelete', 'off', false],
  ['recentFilesLimit', '4', 12],
  ['recentFilesLimit', '30', 30],
  ['showStatusBar', undefined, true],
  ['typewriterPadding', '20', 20],
  ['typewriterPadding', '51', 40],
  ['externalOpenReadOnly', undefined, true],
  ['autoAddDocumentFolder', undefined, false],
  ['newDocumentMetadata', 'on', true],
  ['metadataTitle', undefined, 'title'],
  ['metadataTitle', '', ''],
  ['metadataAuthor', 'Ada', 'Ada'],
  ['metadataAuthor', undefined, 'author'],
  ['recent', '["/a.md","/b.md"]', ['/a.md', '/b.md']],
  ['recent', 'not json', []],
  ['treeExpansion', '{"/w":{"expanded":["/w/a",3]},"/v":{"rootExpanded":false}}', {
    '/w': { rootExpanded: true, expanded: ['/w/a'] },
    '/v': { rootExpanded: false, expanded: [] },
  }],
  ['treeExpansion', '[1]', {}],
  ['shortcuts', '{"save":"Mod+S"}', { save: 'Mod+S' }],
  ['shortcuts', '{', {}],
  ['aiEnabled', 'on', true],
  ['aiEnabled', undefined, false],
  ['aiProvider', undefined, 'deepseek'],
  ['aiProvider', 'openai', 'openai'],
  ['aiProtocol', 'gemini', 'gemini'],
  ['aiProtocol', 'openai', undefined],
  ['aiTemperature', undefined, 0.4],
  ['aiTemperature', '2', 2],
  ['aiTemperature', '2.1', 0.4],
  ['aiMaxTokens', '255', 32768],
  ['aiMaxTokens', '8192', 8192],
];

describe('read rules', () => {
  it.each(READS)('%s stored as %j reads %j', (name, stored, expected) => {
    const { store, settings } = fresh();
    const setting = settings[name];
    if (stored !== undefined) store.write(setting.key, stored);
    expect(setting.get()).toEqual(expected);
  });

  it('reads a value written by hand as a JSON number like its text', () => {
    const store = createSettingsStore({ hasHost: () => true, loadAppSettings: async () => ({ preferences: { fontSize: 13.5 } }), storage: () => undefined });
    const settings = createSettings(store);
    return store.load().then(() => expect(settings.fontSize.get()).toBe(13.5));
  });

  it('reads the sidebar tab as the default tab when it is unknown', () => {
    const { store, settings } = fresh();
    store.write('pindrel.defaultSidebarTab', 'outline');
    store.write('pindrel.sidebarTab', 'nonsense');
    expect(settings.sidebarTab.get()).toBe('outline');
  });

  it('cuts the recent files to the limit', () => {
    const { store, settings } = fresh();
    store.write('pindrel.recent', JSON.stringify(['/1', '/2', '/3', '/4', '/5', '/6', 7, '/8']));
    store.write('pindrel.recentFilesLimit', '5');
    expect(settings.recent.get()).toEqual(['/1', '/2', '/3', '/4', '/5']);
  });

  it('reads the workspace folders, falling back to the last folder', () => {
    const { store, settings } = fresh();
    store.write('pindrel.lastFolder', '/last');
    expect(settings.workspaceFolders.get()).toEqual(['/last']);
    store.write('pindrel.workspaceFolders', 'not json');
    expect(settings.workspaceFolders.get()).toEqual(['/last']);
    store.write('pindrel.workspaceFolders', JSON.stringify(['/a', ' ', '/b', '/a', 5]));
    expect(settings.workspaceFolders.get()).toEqual(['/a', '/b']);
  });
});

describe('writes', () => {
  it.each<[string, (s: Settings) => void, string, string | undefined]>([
    ['a boolean as on', (s) => s.lineNumbers.set(true), 'pindrel.lineNumbers', 'on'],
    ['a boolean as off', (s) => s.wordWrap.set(false), 'pindrel.wordWrap', 'off'],
    ['a number as decimal text', (s) => s.lineHeight.set(1.85), 'pindrel.lineHeight', '1.85'],
    ['a sidebar width of 900 as 520', (s) => s.sidebarWidth.set(900), 'pindrel.sidebarWidth', '520'],
    ['a sidebar width of 100 as 180', (s) => s.sidebarWidth.set(100), 'pindrel.sidebarWidth', '180'],
    ['a cleared stylesheet by removing it', (s) => { s.customCss.set('/a.css'); s.customCss.set(undefined); }, 'pindrel.customCss', undefined],
    ['the language', (s) => s.locale.set('en'), 'marlune.locale', 'en'],
    ['recent files as JSON text', (s) => s.recent.set(['/a.md']), 'pindrel.recent', '["/a.md"]'],
  ])('stores %s', (_case, write, key, text) => {
    const { store, settings } = fresh();
    write(settings);
    expect(store.read(key)).toBe(text);
  });

  it('stores the workspace folders trimmed and unique, and the last one as the last folder', () => {
    const { store, settings } = fresh();
    settings.workspaceFolders.set([' /a ', '', '/b', '/a']);
    expect(store.read('pindrel.workspaceFolders')).toBe('["/a","/b"]');
    expect(store.read('pindrel.lastFolder')).toBe('/b');
    settings.workspaceFolders.set([]);
    expect(store.read('pindrel.lastFolder')).toBeUndefined();
  });

  it('puts each value at its tree path', () => {
    const { store, settings } = fresh();
    settings.theme.set('dark');
    settings.fontSize.set(18);
    settings.locale.set('en');
    expect(store.snapshot()).toEqual({
      appearance: { colorTheme: 'dark' },
      preferences: { fontSize: '18' },
      locale: 'en',
    });
  });
});
