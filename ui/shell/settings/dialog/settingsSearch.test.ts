import { describe, expect, test } from 'vitest';

import { translate, type Language } from '../../../locales/translate';
import { listedCategories, SETTINGS_CATEGORIES, shownCategory } from './settingsCategories';

const search = (query: string, language: Language = 'en') => listedCategories(query, (key) => translate(language, key));

describe('settings search', () => {
  test.each([
    ['zoom', 'en', ['editor', 'shortcuts']],
    ['  ZOOM ', 'en', ['editor', 'shortcuts']],
    ['theme', 'en', ['appearance']],
    ['sidebar', 'en', ['general', 'workspace', 'shortcuts']],
    ['metadata', 'en', ['document']],
    ['api key', 'en', ['ai']],
    ['credential vault', 'en', ['ai']],
    ['模型服务商', 'zh', ['ai']],
    ['xylophone', 'en', []],
    ['', 'en', SETTINGS_CATEGORIES],
    ['   ', 'zh', SETTINGS_CATEGORIES],
  ] as const)('%j in %s lists %j', (query, language, expected) => {
    expect(search(query, language)).toEqual(expected);
  });

  test('finds Chinese texts in Chinese only', () => {
    const zoom = translate('zh', 'settings.editorZoom');
    expect(search(zoom, 'zh')).toContain('editor');
    expect(search(zoom, 'en')).toEqual([]);
  });

  test('the page shown is the chosen category while listed, else the first listed', () => {
    expect(shownCategory('shortcuts', ['editor', 'shortcuts'])).toBe('shortcuts');
    expect(shownCategory('general', ['editor', 'shortcuts'])).toBe('editor');
    expect(shownCategory('general', [])).toBeUndefined();
  });
});
