/**
 * Sends a snapshot to the host to be stored. Long texts and large images do not travel
 * inside the snapshot's JSON: turning tens of megabytes into JSON text on the page's one
 * thread would freeze typing for a long moment at every backup. They are uploaded apart as
 * raw bytes in pieces, each once while it stays unchanged, and the snapshot names them by a
 * marker; the host writes the stored file exactly as if they had stood in it.
 */
import { invoke } from '../bridge';
import type { SessionSnapshot } from './snapshot';
import { sendInPieces } from './partPieces';
import { toStoredSnapshot } from './storedSnapshot';

/** Texts and images at least this long go apart. */
export const PART_MIN_LENGTH = 64 * 1024;

type PartValue = string | Uint8Array;
type PartKind = 'text' | 'bytes';

/** How parts reach the host. */
export interface PartTransport {
  upload(kind: PartKind, id: string, value: PartValue): Promise<void>;
  save(snapshot: unknown, parts: string[]): Promise<void>;
}

/** Uploads a part in pieces, each one request of its own. */
function uploadInPieces(kind: PartKind, id: string, value: PartValue): Promise<void> {
  return sendInPieces(value, async (piece, index, count) => {
    // The bytes themselves, not a Blob of them: a Blob body to the program's own scheme
    // takes the web view's page down.
    const response = await fetch(`/__session-part/${kind}/${id}/${index}/${count}`, { method: 'POST', body: piece as BodyInit });
    if (!response.ok) throw new Error(await response.text());
  });
}

const fetchTransport: PartTransport = {
  upload: uploadInPieces,
  async save(snapshot, parts) {
    await invoke('save_session_backup', parts.length > 0 ? { snapshot, parts } : { snapshot });
  },
};

/** The string that stands for part `id` in the snapshot. */
export function partMarker(id: string): string {
  return `\u0000marlune-part:${id}\u0000`;
}

function randomTag(): string {
  const bytes = new Uint8Array(6);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function createBackupWriter(transport: PartTransport = fetchTransport, tag: string = randomTag()) {
  let counter = 0;
  // The parts the host holds since the last write. Looked up by `===`: an unchanged text is
  // the same string (or one of the same length and bytes), an unchanged image the same array.
  let held: Array<{ value: PartValue; id: string }> = [];

  async function write(snapshot: SessionSnapshot | null): Promise<void> {
    if (snapshot === null) {
      held = [];
      await transport.save(null, []);
      return;
    }
    const started = performance.now();
    const used: Array<{ value: PartValue; id: string }> = [];
    const uploads: Array<Promise<void>> = [];
    const part = (kind: PartKind, value: PartValue): string => {
      let entry = used.find((p) => p.value === value) ?? held.find((p) => p.value === value);
      if (!entry) {
        entry = { value, id: `${tag}-${++counter}` };
        uploads.push(transport.upload(kind, entry.id, value));
      }
      if (!used.includes(entry)) used.push(entry);
      return partMarker(entry.id);
    };
    const text = (value: string) => (value.length >= PART_MIN_LENGTH ? part('text', value) : value);
    const stored = toStoredSnapshot(snapshot, (bytes) => (bytes.length >= PART_MIN_LENGTH ? part('bytes', bytes) : Array.from(bytes))) as {
      tabs: Array<{ content: string; diskContent: string }>;
    };
    for (const doc of stored.tabs) {
      doc.content = text(doc.content);
      doc.diskContent = text(doc.diskContent);
    }
    try {
      await Promise.all(uploads);
      const uploaded = performance.now();
      await transport.save(stored, used.map((p) => p.id));
      performance.measure('marlune:session-upload', { start: started, end: uploaded });
      performance.measure('marlune:session-host-write', { start: uploaded, end: performance.now() });
      held = used;
    } catch (failure) {
      // What the host holds is unknown now: the next write sends every part again.
      held = [];
      throw failure;
    }
  }

  return { write };
}

const programWriter = createBackupWriter();

/** Stores `snapshot` (null clears the backup). */
export function writeSessionBackup(snapshot: SessionSnapshot | null): Promise<void> {
  return programWriter.write(snapshot);
}
