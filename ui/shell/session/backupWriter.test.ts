import { describe, expect, it } from 'vitest';

import { createBackupWriter, PART_MIN_LENGTH, type PartTransport } from './backupWriter';
import { checkSnapshot, type SessionSnapshot } from './snapshot';
import { toStoredSnapshot } from './storedSnapshot';

/** A host that keeps parts and puts them back in place of their markers, as the real one does. */
function fakeHost(failSaves = 0) {
  const parts = new Map<string, { kind: string; value: string | Uint8Array }>();
  const uploads: string[] = [];
  let stored: unknown = undefined;
  const transport: PartTransport = {
    async upload(kind, id, value) {
      uploads.push(kind);
      parts.set(id, { kind, value: typeof value === 'string' ? value : value.slice() });
    },
    async save(snapshot, ids) {
      if (failSaves-- > 0) throw new Error('disk full');
      const text = JSON.stringify(snapshot).replace(/"\\u0000marlune-part:([^"\\]+)\\u0000"/g, (marker, id: string) => {
        const part = parts.get(id);
        if (!part || !ids.includes(id)) return marker;
        return part.kind === 'text' ? JSON.stringify(part.value) : `[${Array.from(part.value as Uint8Array).join(',')}]`;
      });
      stored = JSON.parse(text);
      for (const id of [...parts.keys()]) if (!ids.includes(id)) parts.delete(id);
    },
  };
  return { transport, uploads, stored: () => stored, held: () => parts.size };
}

function snapshotWith(content: string, image: Uint8Array): SessionSnapshot {
  const doc = {
    path: '/big.md',
    content,
    diskContent: content,
    dirty: false,
    mode: 'source' as const,
    encoding: { name: 'UTF-8', bom: false },
    externalDocument: false,
    documentEditable: true,
    sampleDocument: false,
    welcomeDismissed: true,
    pendingImages: [{ relPath: '.marlune-assets/a.png', mime: 'image/png', bytes: image }],
  };
  return { version: 1, legacyUntitledCleaned: true, activeIndex: 0, tabs: [doc, { ...doc, path: null, content: 'small "quoted"\n', diskContent: '', dirty: true }] };
}

describe('the backup writer', () => {
  const big = 'line "with quotes" and \\ and \u0001 and 中文\n'.repeat(PART_MIN_LENGTH / 8);
  const image = Uint8Array.from({ length: PART_MIN_LENGTH * 2 }, (_, i) => (i * 31) % 256);

  it('stores what the whole snapshot as JSON would store, with the large parts sent apart', async () => {
    const host = fakeHost();
    const snapshot = snapshotWith(big, image);
    await createBackupWriter(host.transport, 't').write(snapshot);
    expect(host.stored()).toEqual(JSON.parse(JSON.stringify(toStoredSnapshot(snapshot))));
    expect(checkSnapshot(host.stored())).toEqual(snapshot);
    // The text and the image appear twice each but go once.
    expect(host.uploads.sort()).toEqual(['bytes', 'text']);
  });

  it('sends a part again only when it changed, and every part after a failed write', async () => {
    const host = fakeHost();
    const writer = createBackupWriter(host.transport, 't');
    await writer.write(snapshotWith(big, image));
    host.uploads.length = 0;
    await writer.write(snapshotWith(big, image));
    expect(host.uploads).toEqual([]);
    await writer.write(snapshotWith(big + 'typed', image));
    expect(host.uploads).toEqual(['text']);
    expect(host.held()).toBe(2);

    const failing = fakeHost(1);
    const other = createBackupWriter(failing.transport, 'u');
    await expect(other.write(snapshotWith(big, image))).rejects.toThrow('disk full');
    failing.uploads.length = 0;
    await other.write(snapshotWith(big, image));
    expect(failing.uploads.sort()).toEqual(['bytes', 'text']);
  });

  it('clears the backup with null', async () => {
    const host = fakeHost();
    await createBackupWriter(host.transport, 't').write(null);
    expect(host.stored()).toBeNull();
  });
});
