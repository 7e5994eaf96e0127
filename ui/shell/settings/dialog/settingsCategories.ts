/**
 * The settings dialog's categories, in list order, with the locale keys whose texts the
 * search box looks through, and the search itself.
 */
import type { LocaleKey } from '../../../locales/translate';
import { SHORTCUT_ACTIONS, SHORTCUT_LABEL_KEYS } from '../../menus/shortcuts';

/** One category of the settings dialog. */
export type SettingsCategoryId =
  | 'general'
  | 'workspace'
  | 'editor'
  | 'shortcuts'
  | 'appearance'
  | 'document'
  | 'ai'
  | 'about';

/** The categories in list order. */
export const SETTINGS_CATEGORIES: readonly SettingsCategoryId[] = [
  'general',
  'workspace',
  'editor',
  'shortcuts',
  'appearance',
  'document',
  'ai',
  'about',
];

/** Keys of a label and its description: `settings.x` and `settings.xDesc`. */
function described(...names: string[]): LocaleKey[] {
  return names.flatMap((name) => [`settings.${name}`, `settings.${name}Desc`] as LocaleKey[]);
}

/** The texts each category is found by. */
export const SEARCHABLE_KEYS: Readonly<Record<SettingsCategoryId, readonly LocaleKey[]>> = {
  general: described(
    'language',
    'externalOpenMode',
    'autoAddDocumentFolder',
    'restoreLastFolder',
    'restoreLastFile',
    'confirmDiscard',
    'confirmDelete',
    'recentFilesLimit',
    'clearRecent',
  ),
  workspace: described('sidebarVisible', 'defaultSidebarTab'),
  editor: [
    ...described('defaultMode', 'fontSize', 'lineHeight'),
    'settings.fontFamily',
    'settings.monoFontFamily',
    ...described('editorZoom', 'editorMaxWidth', 'focusMaxWidth', 'lineNumbers', 'wordWrap', 'tabSize', 'spellCheck', 'typewriterPadding'),
  ],
  shortcuts: ['settings.shortcutsDesc', 'settings.shortcutsReset', ...SHORTCUT_ACTIONS.map((action) => SHORTCUT_LABEL_KEYS[action])],
  appearance: described('theme', 'markdownTheme', 'customCss', 'showStatusBar'),
  document: [...described('yamlEnable'), 'settings.yamlTitle', 'settings.yamlAuthor', ...described('yamlDate'), 'settings.yamlDesc'],
  ai: [
    ...described('aiEnable'),
    'settings.aiProvider',
    'settings.aiEndpoint',
    'settings.aiModel',
    'settings.aiApiKey',
    'settings.aiPrivacy',
  ],
  about: ['settings.aboutText', 'settings.aboutPrivacy'],
};

/** The categories a query lists: all for a blank query, else those with a text containing it. */
export function listedCategories(query: string, text: (key: LocaleKey) => string): SettingsCategoryId[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...SETTINGS_CATEGORIES];
  return SETTINGS_CATEGORIES.filter((id) => SEARCHABLE_KEYS[id].some((key) => text(key).toLowerCase().includes(needle)));
}

/** The page shown: the chosen category while it is listed, else the first listed one (none when nothing is). */
export function shownCategory(chosen: SettingsCategoryId, listed: readonly SettingsCategoryId[]): SettingsCategoryId | undefined {
  return listed.includes(chosen) ? chosen : listed[0];
}
