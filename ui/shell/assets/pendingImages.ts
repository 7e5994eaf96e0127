/**
 * Pending images: pasted and dropped images that live in memory until their document is
 * saved, keyed by their relative path (`.marlune-assets/<name>`). The live preview shows
 * them through an object URL; the export embeds them as data URLs.
 */
import { lastSegment, sameAssetPath } from './assetPaths';
import { assetFileNameOf } from './assetReferences';

/** A pending image. */
export interface PendingImage {
  bytes: Uint8Array;
  mime: string;
  /** The in-memory URL the editor shows it by. */
  displayUrl: string;
  /** The id of the document it belongs to. */
  owner: string;
}

/** A pending image as the reopen slot and the session snapshot keep it. */
export interface PendingImageCopy {
  relPath: string;
  bytes: Uint8Array;
  mime: string;
}

/** How display URLs are made and released (the page's object URLs by default). */
export interface DisplayUrls {
  create(bytes: Uint8Array, mime: string): string;
  release(url: string): void;
}

const objectUrls: DisplayUrls = {
  create: (bytes, mime) => URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime })),
  release: (url) => URL.revokeObjectURL(url),
};

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  return btoa(binary);
}

export type PendingImageRegistry = ReturnType<typeof createPendingImageRegistry>;

export function createPendingImageRegistry(urls: DisplayUrls = objectUrls) {
  const entries = new Map<string, PendingImage>();
  const listeners = new Set<() => void>();

  const changed = () => {
    for (const listener of listeners) listener();
  };

  function drop(relPath: string): void {
    const entry = entries.get(relPath);
    if (!entry) return;
    entries.delete(relPath);
    urls.release(entry.displayUrl);
  }

  function register(relPath: string, bytes: Uint8Array, mime: string, owner: string): string {
    drop(relPath);
    const displayUrl = urls.create(bytes, mime);
    entries.set(relPath, { bytes, mime, displayUrl, owner });
    changed();
    return displayUrl;
  }

  /** The entry a reference target names (written as the document may write it), if any. */
  function find(target: string): [string, PendingImage] | undefined {
    const exact = entries.get(target);
    if (exact) return [target, exact];
    const name = assetFileNameOf(target);
    if (name === null) return undefined;
    for (const item of entries) {
      if (sameAssetPath(lastSegment(item[0]), name)) return item;
    }
    return undefined;
  }

  return {
    register,
    /** The display URL of a relative path (or a target naming it), or null. */
    displayUrl: (relPath: string): string | null => find(relPath)?.[1].displayUrl ?? null,
    /** The entries of an owner, in registry order. */
    entriesOf(owner: string): Array<[string, PendingImage]> {
      return [...entries].filter(([, entry]) => entry.owner === owner);
    },
    /** Drops one entry, releasing its URL. */
    drop(relPath: string): void {
      drop(relPath);
      changed();
    },
    /** Drops every entry of an owner, releasing their URLs. */
    dropOwner(owner: string): void {
      for (const [relPath, entry] of [...entries]) if (entry.owner === owner) drop(relPath);
      changed();
    },
    /** Copies of an owner's entries. */
    copiesOf(owner: string): PendingImageCopy[] {
      return [...entries]
        .filter(([, entry]) => entry.owner === owner)
        .map(([relPath, entry]) => ({ relPath, bytes: entry.bytes, mime: entry.mime }));
    },
    /** Replaces the entries of an owner by `copies`. */
    replaceOwner(owner: string, copies: readonly PendingImageCopy[]): void {
      for (const [relPath, entry] of [...entries]) if (entry.owner === owner) drop(relPath);
      for (const copy of copies) {
        drop(copy.relPath);
        entries.set(copy.relPath, { bytes: copy.bytes, mime: copy.mime, displayUrl: urls.create(copy.bytes, copy.mime), owner });
      }
      changed();
    },
    /** Data URLs of all entries by relative path (for the export). */
    dataUrls(): Map<string, string> {
      return new Map([...entries].map(([relPath, entry]) => [relPath, `data:${entry.mime};base64,${base64Of(entry.bytes)}`]));
    },
    isEmpty: () => entries.size === 0,
    /** The entry of a relative path, if any. */
    get: (relPath: string): PendingImage | undefined => entries.get(relPath),
    /** Calls `listener` after every change; answers the unsubscribe. */
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The program's one registry. */
export const pendingImages = createPendingImageRegistry();
