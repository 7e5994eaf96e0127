/**
 * Every setting with its read rule and its typed getter and setter. Setters store booleans
 * as "on"/"off" and numbers as decimal text; every change is saved at once by the store.
 */
import { MARKDOWN_THEME_IDS, type MarkdownThemeId } from './markdownThemes';
import {
  clamp,
  parseJsonText,
  readBoolean,
  readChoice,
  readNumberInRange,
  writeBoolean,
  writeNumber,
} from './readRules';
import { settingsStore, type SettingsStore } from './store';

/** A typed view of one setting. */
export interface SettingAccessor<T, W = T> {
  /** The legacy key that names the setting. */
  readonly key: string;
  get(): T;
  set(value: W): void;
  /** Deletes the stored value, so the setting reads as its default. */
  remove(): void;
  /**
   * Calls `listener` whenever what `get` reads may have changed (this setting's value, or a
   * setting its read rule depends on); returns the function that ends it.
   */
  subscribe(listener: () => void): () => void;
}

export type ColorThemePreference = 'light' | 'dark' | 'system';
export type SidebarTab = 'files' | 'outline' | 'recent';
export type EditorWidthPreset = 'compact' | 'standard' | 'wide' | 'full';
export type EditorMode = 'source' | 'preview';
export type BodyFont = 'system' | 'serif';
export type CodeFont = 'system' | 'jetbrains';
export type AiProtocol = 'openai' | 'anthropic' | 'gemini';

/** Expansion of one root folder of the workspace tree. */
export interface TreeExpansionState {
  rootExpanded: boolean;
  expanded: string[];
}

export const COLOR_THEME_PREFERENCES: readonly ColorThemePreference[] = ['light', 'dark', 'system'];
export const SIDEBAR_TABS: readonly SidebarTab[] = ['files', 'outline', 'recent'];
export const EDITOR_WIDTH_PRESETS: readonly EditorWidthPreset[] = ['compact', 'standard', 'wide', 'full'];

/** Markdown theme ids of older versions and the themes that replaced them. */
const LEGACY_MARKDOWN_THEMES: Readonly<Record<string, MarkdownThemeId>> = {
  ink: 'github',
  paper: 'vue',
  focus: 'minimal',
};

/** The default AI provider. */
export const DEFAULT_AI_PROVIDER = 'deepseek';

function readStringList(raw: string | undefined): string[] | undefined {
  const parsed = parseJsonText(raw);
  return Array.isArray(parsed) ? parsed.filter((item): item is string => typeof item === 'string') : undefined;
}

function readTreeExpansion(raw: string | undefined): Record<string, TreeExpansionState> {
  const parsed = parseJsonText(raw);
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return {};
  const result: Record<string, TreeExpansionState> = {};
  for (const [root, value] of Object.entries(parsed)) {
    const record = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
    result[root] = {
      rootExpanded: record.rootExpanded !== false,
      expanded: Array.isArray(record.expanded)
        ? record.expanded.filter((item): item is string => typeof item === 'string')
        : [],
    };
  }
  return result;
}

/** Builds the typed accessors over a store. */
export function createSettings(store: SettingsStore) {
  /** Subscribes one listener to every key a setting reads. */
  function subscribeKeys(keys: readonly string[], listener: () => void): () => void {
    const stops = keys.map((key) => store.subscribe(key, () => listener()));
    return () => stops.forEach((stop) => stop());
  }

  /** `readsAlso`: further keys the read rule depends on (their changes are announced too). */
  function accessor<T, W = T>(
    key: string,
    read: (raw: string | undefined) => T,
    write: (value: W) => string | undefined,
    readsAlso: readonly string[] = [],
  ): SettingAccessor<T, W> {
    return {
      key,
      get: () => read(store.read(key)),
      set: (value) => {
        const text = write(value);
        if (text === undefined) store.remove(key);
        else store.write(key, text);
      },
      remove: () => store.remove(key),
      subscribe: (listener) => subscribeKeys([key, ...readsAlso], listener),
    };
  }

  const boolean = (key: string, fallback: boolean) =>
    accessor<boolean>(key, (raw) => readBoolean(raw, fallback), writeBoolean);

  const number = (key: string, min: number, max: number, fallback: number) =>
    accessor<number>(key, (raw) => readNumberInRange(raw, min, max, fallback), writeNumber);

  const choice = <T extends string>(key: string, choices: readonly T[], fallback: T) =>
    accessor<T>(key, (raw) => readChoice(raw, choices, fallback), (value) => value);

  /** Free text that is removed (not stored empty) when set to undefined. */
  const optionalText = (key: string) =>
    accessor<string | undefined>(key, (raw) => raw, (value) => value);

  const textWithDefault = (key: string, fallback: string) =>
    accessor<string>(key, (raw) => raw ?? fallback, (value) => value);

  const defaultSidebarTab = accessor<SidebarTab>(
    'pindrel.defaultSidebarTab',
    (raw) => (raw === 'outline' || raw === 'recent' ? raw : 'files'),
    (value) => value,
  );
  const lastFolder = optionalText('pindrel.lastFolder');
  const recentFilesLimit = number('pindrel.recentFilesLimit', 5, 30, 12);

  return {
    locale: accessor<'zh' | 'en'>('marlune.locale', (raw) => (raw === 'en' ? 'en' : 'zh'), (value) => value),
    theme: choice<ColorThemePreference>('pindrel.theme', COLOR_THEME_PREFERENCES, 'system'),
    markdownTheme: accessor<MarkdownThemeId>(
      'pindrel.markdownTheme',
      (raw) => {
        if (raw !== undefined && Object.hasOwn(LEGACY_MARKDOWN_THEMES, raw)) return LEGACY_MARKDOWN_THEMES[raw];
        return readChoice(raw, MARKDOWN_THEME_IDS, 'github');
      },
      (value) => value,
    ),
    customCss: optionalText('pindrel.customCss'),
    lastFolder,
    /**
     * The workspace folders: the stored list's non-blank strings, first occurrence of each;
     * without a readable list, the last folder alone. Writing also stores the last element
     * as the last folder.
     */
    workspaceFolders: {
      key: 'pindrel.workspaceFolders',
      get(): string[] {
        const list = readStringList(store.read('pindrel.workspaceFolders'));
        if (!list) {
          const folder = lastFolder.get();
          return folder ? [folder] : [];
        }
        return [...new Set(list.filter((path) => path.trim() !== ''))];
      },
      set(folders: readonly string[]) {
        const list = [...new Set(folders.map((path) => path.trim()).filter((path) => path !== ''))];
        store.write('pindrel.workspaceFolders', JSON.stringify(list));
        lastFolder.set(list.length > 0 ? list[list.length - 1] : undefined);
      },
      remove() {
        store.remove('pindrel.workspaceFolders');
      },
      subscribe: (listener: () => void) => subscribeKeys(['pindrel.workspaceFolders', lastFolder.key], listener),
    } satisfies SettingAccessor<string[], readonly string[]>,
    lastFile: optionalText('pindrel.lastFile'),
    sidebarTab: accessor<SidebarTab>(
      'pindrel.sidebarTab',
      (raw) => readChoice(raw, SIDEBAR_TABS, defaultSidebarTab.get()),
      (value) => value,
      [defaultSidebarTab.key],
    ),
    /** Recent files, newest first, cut to the recent-files limit; unreadable text is empty. */
    recent: accessor<string[], readonly string[]>(
      'pindrel.recent',
      (raw) => (readStringList(raw) ?? []).slice(0, recentFilesLimit.get()),
      (list) => JSON.stringify(list),
      [recentFilesLimit.key],
    ),
    fontSize: number('pindrel.fontSize', 12, 28, 15),
    lineHeight: number('pindrel.lineHeight', 1.4, 2.4, 1.75),
    editorWidthPreset: choice<EditorWidthPreset>('pindrel.editorWidthPreset', EDITOR_WIDTH_PRESETS, 'full'),
    focusMaxWidth: number('pindrel.focusMaxWidth', 28, 60, 40),
    defaultEditorMode: accessor<EditorMode>(
      'pindrel.defaultEditorMode',
      (raw) => (raw === 'source' ? 'source' : 'preview'),
      (value) => value,
    ),
    lineNumbers: boolean('pindrel.lineNumbers', false),
    wordWrap: boolean('pindrel.wordWrap', true),
    tabSize: number('pindrel.tabSize', 2, 8, 2),
    spellCheck: boolean('pindrel.spellCheck', false),
    restoreLastFolder: boolean('pindrel.restoreLastFolder', true),
    restoreLastFile: boolean('pindrel.restoreLastFile', true),
    fontFamily: choice<BodyFont>('pindrel.fontFamily', ['system', 'serif'], 'system'),
    monoFontFamily: choice<CodeFont>('pindrel.monoFontFamily', ['system', 'jetbrains'], 'system'),
    editorZoom: number('pindrel.editorZoom', 80, 150, 100),
    sidebarVisible: boolean('pindrel.sidebarVisible', true),
    /** Sidebar width in pixels; a write is first limited to 180–520. */
    sidebarWidth: accessor<number>(
      'pindrel.sidebarWidth',
      (raw) => readNumberInRange(raw, 180, 520, 248),
      (value) => writeNumber(clamp(value, 180, 520)),
    ),
    defaultSidebarTab,
    confirmDiscard: boolean('pindrel.confirmDiscard', true),
    confirmDelete: boolean('pindrel.confirmDelete', true),
    recentFilesLimit,
    showStatusBar: boolean('pindrel.showStatusBar', true),
    typewriterPadding: number('pindrel.typewriterPadding', 20, 50, 40),
    externalOpenReadOnly: boolean('pindrel.externalOpenReadOnly', true),
    autoAddDocumentFolder: boolean('pindrel.autoAddDocumentFolder', false),
    newDocumentMetadata: boolean('pindrel.newDocumentMetadata', false),
    metadataTitle: textWithDefault('pindrel.metadataTitle', 'title'),
    metadataAuthor: textWithDefault('pindrel.metadataAuthor', 'author'),
    /** Per root folder: whether it is expanded and which folders below it are. */
    treeExpansion: accessor<Record<string, TreeExpansionState>>(
      'pindrel.treeExpansion',
      readTreeExpansion,
      (map) => JSON.stringify(map),
    ),
    /** The stored shortcut map as parsed JSON ({} when unreadable); checking each binding is the shortcut module's. */
    shortcuts: accessor<Record<string, unknown>, Record<string, string>>(
      'pindrel.shortcuts',
      (raw) => {
        const parsed = parseJsonText(raw);
        return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)
          ? (parsed as Record<string, unknown>)
          : {};
      },
      (map) => JSON.stringify(map),
    ),
    aiEnabled: boolean('pindrel.aiEnabled', false),
    /** The stored provider id, or the default provider; unknown ids are resolved with the preset table. */
    aiProvider: textWithDefault('pindrel.aiProvider', DEFAULT_AI_PROVIDER),
    /** "anthropic" or "gemini" as stored; undefined means the provider's own protocol. */
    aiProtocol: accessor<'anthropic' | 'gemini' | undefined, AiProtocol>(
      'pindrel.aiProtocol',
      (raw) => (raw === 'anthropic' || raw === 'gemini' ? raw : undefined),
      (value) => value,
    ),
    aiBaseUrl: optionalText('pindrel.aiBaseUrl'),
    aiModel: optionalText('pindrel.aiModel'),
    aiTemperature: number('pindrel.aiTemperature', 0, 2, 0.4),
    aiMaxTokens: number('pindrel.aiMaxTokens', 256, 32768, 32768),
    aiOutputLimitVersion: optionalText('pindrel.aiOutputLimitVersion'),
  };
}

/** The typed accessors of every setting. */
export type Settings = ReturnType<typeof createSettings>;

/** The page's settings. */
export const settings: Settings = createSettings(settingsStore);
