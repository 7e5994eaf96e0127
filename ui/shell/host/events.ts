/**
 * Host events. Subscribing answers asynchronously with the function that ends the
 * subscription; `endableSubscription` lets a component that goes away earlier end it as
 * soon as it is established.
 */
import { listen } from '../bridge';

export type HostEventName = 'open-file' | 'file-changed' | 'dir-changed';

/** Ends a subscription. */
export type Unsubscribe = () => void;

/** Subscribes to a host event with its raw payload. */
export async function subscribeHostEvent<T = unknown>(
  event: HostEventName,
  callback: (payload: T) => void,
): Promise<Unsubscribe> {
  return listen<T>(event, callback);
}

/** A file to open as an external document (a second launch named it). */
export function onOpenFile(callback: (path: string) => void): Promise<Unsubscribe> {
  return subscribeHostEvent<unknown>('open-file', (payload) => {
    if (typeof payload === 'string' && payload !== '') callback(payload);
  });
}

/** Some watched open file changed on disk (a trigger: the payload is not used). */
export function onFileChanged(callback: () => void): Promise<Unsubscribe> {
  return subscribeHostEvent('file-changed', () => callback());
}

/** Something changed under a watched workspace folder (a trigger). */
export function onDirChanged(callback: () => void): Promise<Unsubscribe> {
  return subscribeHostEvent('dir-changed', () => callback());
}

/**
 * Wraps a pending subscription into a function that ends it: at once when it is already
 * established, otherwise as soon as it is. Ending twice does nothing.
 */
export function endableSubscription(pending: Promise<Unsubscribe>): Unsubscribe {
  let ended = false;
  let stop: Unsubscribe | undefined;
  pending.then(
    (unsubscribe) => {
      if (ended) unsubscribe();
      else stop = unsubscribe;
    },
    () => {
      // A subscription that failed has nothing to end.
    },
  );
  return () => {
    if (ended) return;
    ended = true;
    stop?.();
    stop = undefined;
  };
}
