/**
 * One-time moves out of older storage: earlier versions kept the settings as flat keys in
 * the page's local storage, and kept the session snapshot inside the settings tree.
 */
import { settingPath } from './keyPaths';
import { getAtPath, removeAtPath, setAtPath, type SettingsTree } from './tree';

/** The legacy local-storage keys moved into the tree, in the order they are moved. */
export const LEGACY_MIGRATION_KEYS: readonly string[] = [
  'marlune.locale',
  'pindrel.theme',
  'pindrel.markdownTheme',
  'pindrel.customCss',
  'pindrel.lastFolder',
  'pindrel.workspaceFolders',
  'pindrel.lastFile',
  'pindrel.sidebarTab',
  'pindrel.recent',
  'pindrel.fontSize',
  'pindrel.lineHeight',
  'pindrel.editorWidthPreset',
  'pindrel.focusMaxWidth',
  'pindrel.defaultEditorMode',
  'pindrel.lineNumbers',
  'pindrel.wordWrap',
  'pindrel.tabSize',
  'pindrel.spellCheck',
  'pindrel.restoreLastFolder',
  'pindrel.restoreLastFile',
  'pindrel.fontFamily',
  'pindrel.monoFontFamily',
  'pindrel.editorZoom',
  'pindrel.sidebarVisible',
  'pindrel.sidebarWidth',
  'pindrel.defaultSidebarTab',
  'pindrel.confirmDiscard',
  'pindrel.confirmDelete',
  'pindrel.recentFilesLimit',
  'pindrel.showStatusBar',
  'pindrel.typewriterPadding',
  'pindrel.externalOpenReadOnly',
  'pindrel.autoAddDocumentFolder',
  'pindrel.newDocumentMetadata',
  'pindrel.metadataTitle',
  'pindrel.metadataAuthor',
  'pindrel.treeExpansion',
];

/** Where older versions kept the session snapshot inside the tree. */
export const OBSOLETE_SNAPSHOT_PATH: readonly string[] = ['recovery', 'snapshot'];

/** The local-storage key of an older form of session recovery. */
export const OBSOLETE_SESSION_KEY = 'pindrel.sessionRecovery';

/** The storage operations the migration needs (a subset of the Web Storage API). */
export type LegacyStorage = Pick<Storage, 'getItem' | 'removeItem'>;

/** Removes the obsolete snapshot from the tree; true when there was one. */
export function removeObsoleteEntries(tree: SettingsTree): boolean {
  return removeAtPath(tree, OBSOLETE_SNAPSHOT_PATH);
}

export interface MigrationOptions {
  /**
   * Copy without deleting the local-storage keys. Used when settings.json could not be
   * read: the values then live only in memory until a save, so the originals must stay.
   */
  keepLegacyKeys?: boolean;
}

/**
 * Moves each legacy key's value into the tree where the tree has nothing yet, and deletes
 * the key either way. Returns whether the tree changed.
 */
export function migrateLegacyStorage(tree: SettingsTree, storage: LegacyStorage, options: MigrationOptions = {}): boolean {
  let changed = false;
  for (const key of LEGACY_MIGRATION_KEYS) {
    const value = storage.getItem(key);
    const path = settingPath(key);
    const current = getAtPath(tree, path);
    if (value !== null && (current === undefined || current === null)) {
      setAtPath(tree, path, value);
      changed = true;
    }
    if (!options.keepLegacyKeys) storage.removeItem(key);
  }
  storage.removeItem(OBSOLETE_SESSION_KEY);
  return changed;
}
