/**
 * The stored form of a snapshot: plain JSON, each pending image's bytes as a list of
 * integers from 0 to 255.
 */
import type { SessionSnapshot } from './snapshot';

/** The snapshot as the host stores it; `bytes` may put something else in a list's place. */
export function toStoredSnapshot(snapshot: SessionSnapshot, bytes: (value: Uint8Array) => unknown = (value) => Array.from(value)): unknown {
  return {
    ...snapshot,
    tabs: snapshot.tabs.map((doc) => ({
      ...doc,
      pendingImages: doc.pendingImages.map((image) => ({ relPath: image.relPath, mime: image.mime, bytes: bytes(image.bytes) })),
    })),
  };
}
