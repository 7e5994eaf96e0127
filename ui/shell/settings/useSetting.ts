/** Settings as component state: a component re-renders as soon as a setting it shows changes. */
import { useEffect, useState } from 'preact/hooks';

/** What a component needs of a setting to show it. */
export interface ShownSetting<T> {
  get(): T;
  subscribe(listener: () => void): () => void;
}

/** Re-renders the calling component whenever any of `settings` changes (a list fixed for its life). */
export function useSettings(settings: readonly ShownSetting<unknown>[]): void {
  const [, setVersion] = useState(0);
  useEffect(() => {
    const stops = settings.map((setting) => setting.subscribe(() => setVersion((v) => v + 1)));
    // A change between the first render and the subscriptions is caught up here.
    setVersion((v) => v + 1);
    return () => stops.forEach((stop) => stop());
  }, []);
}

/** The setting's current value; the calling component re-renders whenever it changes. */
export function useSetting<T>(setting: ShownSetting<T>): T {
  useSettings([setting]);
  return setting.get();
}
