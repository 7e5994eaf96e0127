/**
 * Where a setting lives in the settings tree. Every accessor names a value by its flat
 * legacy key (`pindrel.fontSize`); the tree nests them (`preferences.fontSize`).
 */

/** The keys whose path is not derived by the general rule. */
const EXPLICIT_PATHS: Readonly<Record<string, string>> = {
  'marlune.locale': 'locale',
  'pindrel.theme': 'appearance.colorTheme',
  'pindrel.markdownTheme': 'appearance.markdownTheme',
  'pindrel.customCss': 'appearance.customCssPath',
  'pindrel.lastFolder': 'workspace.lastFolder',
  'pindrel.workspaceFolders': 'workspace.folders',
  'pindrel.lastFile': 'workspace.lastFile',
  'pindrel.sidebarTab': 'workspace.sidebarTab',
  'pindrel.recent': 'workspace.recentFiles',
  'pindrel.treeExpansion': 'workspace.treeExpansion',
};

const PREFERENCES_PREFIX = 'pindrel.';

/** The dotted tree path of a legacy key. */
export function settingPathText(key: string): string {
  if (Object.hasOwn(EXPLICIT_PATHS, key)) return EXPLICIT_PATHS[key];
  if (key.startsWith(PREFERENCES_PREFIX)) return `preferences.${key.slice(PREFERENCES_PREFIX.length)}`;
  return key;
}

/** The segments of a legacy key's tree path. */
export function settingPath(key: string): string[] {
  return settingPathText(key).split('.');
}
