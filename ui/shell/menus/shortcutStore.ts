/**
 * The page's shortcut map: read from the `pindrel.shortcuts` setting, written whole on
 * every change, and announced (whoever changed the setting) to the menus and the dialogs.
 */
import { useEffect, useState } from 'preact/hooks';

import { isMac } from '../platform';
import { settings as pageSettings, type Settings } from '../settings/settingsTable';
import { defaultShortcuts, readShortcutMap, type ShortcutMap } from './shortcuts';

type MapListener = (map: ShortcutMap) => void;

export interface ShortcutStore {
  /** The current map (defaults where the stored text is missing or not valid). */
  get(): ShortcutMap;
  /** Stores the whole map. */
  set(map: ShortcutMap): void;
  /** Stores the default map. */
  restoreDefaults(): void;
  subscribe(listener: MapListener): () => void;
}

export function createShortcutStore(
  settings: Pick<Settings, 'shortcuts'> = pageSettings,
  mac: () => boolean = isMac,
): ShortcutStore {
  const store: ShortcutStore = {
    get: () => readShortcutMap(settings.shortcuts.get(), mac()),
    set(map) {
      settings.shortcuts.set({ ...map });
    },
    restoreDefaults() {
      store.set(defaultShortcuts(mac()));
    },
    subscribe(listener: MapListener) {
      return settings.shortcuts.subscribe(() => listener(store.get()));
    },
  };
  return store;
}

/** The page's shortcut store. */
export const shortcutStore: ShortcutStore = createShortcutStore();

/** The current shortcut map as component state. */
export function useShortcutMap(store: ShortcutStore = shortcutStore): ShortcutMap {
  const [map, setMap] = useState(store.get);
  useEffect(() => {
    setMap(store.get());
    return store.subscribe(setMap);
  }, [store]);
  return map;
}
