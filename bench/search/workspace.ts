/**
 * A deterministic workspace of Markdown notes for the search benchmarks: 10 × 10 × 5
 * folders in three levels, ten notes of about 20 KB in each deepest folder (5,000 notes,
 * about 100 MB), prose of common words with the rare words "Marlune" and "marline" now
 * and then.
 */
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const NOTE_COUNT = 5000;
const NOTE_SIZE = 20 * 1024;
const WORDS = [
  'the', 'of', 'and', 'a', 'to', 'in', 'is', 'you', 'that', 'it', 'he', 'was', 'for', 'on', 'are', 'as', 'with',
  'his', 'they', 'editor', 'file', 'folder', 'colour', 'color', 'notes', 'search', 'text', 'line', 'Zürich',
  'naïve', '中文', '文档', 'über', 'Markdown', 'workspace', 'document', 'save', 'open',
];

// A small seeded generator (mulberry32), so every run writes the same notes.
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function note(index: number): string {
  const next = random(index + 1);
  const lines = [`# Note ${index}`, ''];
  let size = 0;
  while (size < NOTE_SIZE) {
    const words: string[] = [];
    const count = 6 + Math.floor(next() * 12);
    for (let i = 0; i < count; i++) words.push(WORDS[Math.floor(next() * WORDS.length)]);
    const roll = next();
    if (roll < 0.004) words.splice(Math.floor(next() * words.length), 0, 'Marlune');
    else if (roll < 0.005) words.push('marline');
    const line = (next() < 0.1 ? '- ' : '') + words.join(' ');
    lines.push(line);
    size += Buffer.byteLength(line) + 1;
  }
  return `${lines.join('\n')}\n`;
}

/** The notes' relative paths, in the order they are numbered. */
export function notePaths(): string[] {
  const paths: string[] = [];
  for (let a = 0; a < 10; a++)
    for (let b = 0; b < 10; b++)
      for (let c = 0; c < 5; c++)
        for (let n = 0; n < 10; n++) paths.push(`area-${a}/topic-${b}/part-${c}/note-${paths.length}.md`);
  return paths;
}

/** Writes the workspace under `root` (kept between runs when complete); answers its folder. */
export function generateWorkspace(root: string): string {
  const folder = join(root, 'notes');
  const stamp = join(root, 'complete');
  if (existsSync(stamp) && readFileSync(stamp, 'utf8') === String(NOTE_COUNT)) return folder;
  notePaths().forEach((relative, index) => {
    const path = join(folder, relative);
    mkdirSync(join(path, '..'), { recursive: true });
    writeFileSync(path, note(index));
  });
  writeFileSync(stamp, String(NOTE_COUNT));
  return folder;
}
