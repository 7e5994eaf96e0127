/**
 * The settings store: the one copy of the settings tree in the page, loaded once at start,
 * read and written by legacy key, and sent back whole to the host after every change.
 *
 * Saves form one chain: each change takes a copy of the whole tree at that moment and is
 * sent after the previous save has settled, so the host receives them one at a time, in
 * change order, and the last one always carries the newest tree.
 *
 * Whatever shows a setting subscribes to it and is told of every change at once.
 */
import { hasHost } from '../bridge';
import { loadAppSettings, saveAppSettings } from '../host/settingsCommands';
import { settingPath } from './keyPaths';
import { migrateLegacyStorage, removeObsoleteEntries, type LegacyStorage } from './migration';
import { getAtPath, isTreeObject, removeAtPath, setAtPath, stringForm, type SettingsTree } from './tree';

/** Console messages of the store (the interface keeps no log file). */
export const LOAD_FAILED_MESSAGE = '读取设置失败，将使用默认设置';
export const SAVE_FAILED_MESSAGE = '保存设置失败';
export const LISTENER_FAILED_MESSAGE = 'settings listener failed';

/** Told the legacy key of a setting whose stored value has just changed. */
export type SettingsListener = (key: string) => void;

/** What the store needs from its surroundings; tests replace parts of it. */
export interface SettingsStoreDeps {
  /** Whether the page runs inside the program; outside it nothing is loaded or saved. */
  hasHost(): boolean;
  loadAppSettings(): Promise<unknown>;
  saveAppSettings(settings: SettingsTree): Promise<void>;
  /** The page's local storage, or undefined when it is not available. */
  storage(): LegacyStorage | undefined;
  log(message: string, error: unknown): void;
}

export interface SettingsStore {
  /** Loads the tree and runs the migration; once per store, later calls share the first. */
  load(): Promise<void>;
  /** The string form of the value stored under a legacy key, or undefined. */
  read(key: string): string | undefined;
  /** Stores a text under a legacy key and queues a save. */
  write(key: string, value: string): void;
  /** Deletes the value of a legacy key and queues a save. */
  remove(key: string): void;
  /** Resolves when every save queued so far has settled. */
  waitForSaves(): Promise<void>;
  /**
   * True when the host could not read settings.json (unreadable or broken). The file is
   * then left as it is until the user changes a setting.
   */
  loadFailed(): boolean;
  /** A copy of the whole tree. */
  snapshot(): SettingsTree;
  /**
   * Calls `listener` after every write or removal that changes a stored value: of the
   * setting named by `key`, or of any setting when no key is given. Returns the function
   * that ends the subscription. (The load runs before anything shows, and is not announced.)
   */
  subscribe(listener: SettingsListener): () => void;
  subscribe(key: string, listener: SettingsListener): () => void;
}

function pageStorage(): LegacyStorage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined; // access itself may throw when storage is disabled
  }
}

const defaultDeps: SettingsStoreDeps = {
  hasHost,
  loadAppSettings,
  saveAppSettings,
  storage: pageStorage,
  log: (message, error) => console.error(message, error),
};

export function createSettingsStore(overrides: Partial<SettingsStoreDeps> = {}): SettingsStore {
  const deps: SettingsStoreDeps = { ...defaultDeps, ...overrides };
  let tree: SettingsTree = {};
  let loading: Promise<void> | undefined;
  let failed = false;
  let saves: Promise<void> = Promise.resolve();
  // Listeners by the dotted tree path they watch ('' for every path): two keys that name the
  // same path are the same setting.
  const listeners = new Map<string, Set<SettingsListener>>();

  const pathText = (key: string) => settingPath(key).join('.');

  function announce(key: string): void {
    for (const watched of [pathText(key), '']) {
      for (const listener of [...(listeners.get(watched) ?? [])]) {
        try {
          listener(key);
        } catch (error) {
          deps.log(LISTENER_FAILED_MESSAGE, error); // one broken view must not stop the others
        }
      }
    }
  }

  /** Applies a change to the tree, saves, and announces it when the stored value changed. */
  function change(key: string, apply: (path: string[]) => void): void {
    const path = settingPath(key);
    const before = stringForm(getAtPath(tree, path));
    apply(path);
    queueSave();
    if (stringForm(getAtPath(tree, path)) !== before) announce(key);
  }

  function queueSave(): void {
    if (!deps.hasHost()) return;
    const copy = structuredClone(tree);
    saves = saves.then(() => deps.saveAppSettings(copy)).catch((error) => deps.log(SAVE_FAILED_MESSAGE, error));
  }

  async function runLoad(): Promise<void> {
    if (deps.hasHost()) {
      try {
        const loaded = await deps.loadAppSettings();
        if (isTreeObject(loaded)) tree = loaded;
      } catch (error) {
        failed = true;
        deps.log(LOAD_FAILED_MESSAGE, error);
      }
    }
    let changed = removeObsoleteEntries(tree);
    const storage = deps.storage();
    if (storage) {
      try {
        changed = migrateLegacyStorage(tree, storage, { keepLegacyKeys: failed }) || changed;
      } catch (error) {
        deps.log(LOAD_FAILED_MESSAGE, error); // storage refused access midway; keep what moved
      }
    }
    // After a failed load the file on disk is not replaced by a tree the store never saw.
    if (changed && !failed) queueSave();
  }

  return {
    load() {
      loading ??= runLoad();
      return loading;
    },
    read(key) {
      return stringForm(getAtPath(tree, settingPath(key)));
    },
    write(key, value) {
      change(key, (path) => setAtPath(tree, path, value));
    },
    remove(key) {
      change(key, (path) => removeAtPath(tree, path));
    },
    waitForSaves() {
      return saves;
    },
    loadFailed() {
      return failed;
    },
    snapshot() {
      return structuredClone(tree);
    },
    subscribe(keyOrListener: string | SettingsListener, maybeListener?: SettingsListener) {
      const [watched, listener] =
        typeof keyOrListener === 'string' ? [pathText(keyOrListener), maybeListener!] : ['', keyOrListener];
      let set = listeners.get(watched);
      if (!set) listeners.set(watched, (set = new Set()));
      // A wrapper of its own, so subscribing the same function twice gives two subscriptions.
      const entry: SettingsListener = (key) => listener(key);
      set.add(entry);
      return () => void set.delete(entry);
    },
  };
}

/** The page's settings store. */
export const settingsStore: SettingsStore = createSettingsStore();

/** Loads the page's settings once; the first render waits for this. */
export function loadSettings(): Promise<void> {
  return settingsStore.load();
}

/** Resolves when every settings save queued so far has settled (before leaving the program). */
export function waitForSettingsSaves(): Promise<void> {
  return settingsStore.waitForSaves();
}
