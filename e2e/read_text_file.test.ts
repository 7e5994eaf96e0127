import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

const FIXTURES = resolve('e2e/fixtures/encodings');
const original = (name: string) => readFileSync(join(FIXTURES, name), 'utf8');
const identityOf = (path: string) => {
  const s = statSync(path, { bigint: true });
  return `unix:${s.dev.toString(16)}:${s.ino.toString(16)}`;
};

let editor: Editor;
beforeAll(async () => {
  editor = await startEditor();
});
afterAll(async () => {
  await editor?.close();
});

describe('read_text_file from the page', () => {
  it.each([
    ['en-utf8.md', null, ['UTF-8'], false],
    ['zh-utf8-bom.md', 'zh.txt', ['UTF-8'], true],
    ['de-utf16le-bom.md', 'de.txt', ['UTF-16LE'], true],
    ['ja-utf16be-bom.md', 'ja.txt', ['UTF-16BE'], true],
    ['zh-gbk.md', 'zh.txt', ['GBK', 'gb18030'], false],
    ['ja-shift_jis.md', 'ja.txt', ['Shift_JIS'], false],
    ['ru-windows-1251.md', 'ru.txt', ['windows-1251'], false],
    ['de-windows-1252.md', 'de.txt', ['windows-1252'], false],
  ])('%s', async (file, originalName, names, bom) => {
    const path = join(FIXTURES, file);
    const answer = await editor.call<{ content: string; encoding: { name: string; bom: boolean }; fileIdentity: string }>(
      'read_text_file',
      { path },
    );
    const expected = originalName ? original(originalName) : readFileSync(path, 'utf8');
    expect(answer.content).toBe(expected);
    expect(names).toContain(answer.encoding.name);
    expect(answer.encoding.bom).toBe(bom);
    expect(answer.fileIdentity).toBe(identityOf(path));
    // Field order as the page sees it (WebDriver's own transport does not keep it).
    const keys = await editor.browser.execute(
      (p: string) => window.__marlune!.invoke('read_text_file', { path: p }).then((r) => Object.keys(r as object)),
      path,
    );
    expect(keys).toEqual(['content', 'encoding', 'fileIdentity']);
    expect(await editor.call('read_file', { path })).toBe(expected);
  });

  it.each([
    ['a missing path', join(FIXTURES, 'no-such-file.md'), /^file_not_found$/],
    ['a folder', FIXTURES, /^Is a directory \(os error 21\)$/],
    ['random binary bytes', join(FIXTURES, 'binary.bin'), /^text_encoding_invalid$/],
  ])('answers %s with its failure', async (_what, path, failure) => {
    const answer = await editor.invoke('read_text_file', { path });
    expect('error' in answer && answer.error).toMatch(failure);
  });

  it('refuses a named pipe at once, as a document and as a local image, and the window goes on', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'marlune-pipe-'));
    try {
      const document = join(dir, 'pipe.md');
      const image = join(dir, 'pipe.png');
      execFileSync('mkfifo', [document, image]);
      expect(await editor.invoke('read_text_file', { path: document })).toEqual({ error: 'not_a_regular_file' });
      expect(await editor.invoke('read_file', { path: document })).toEqual({ error: 'not_a_regular_file' });
      const shown = await editor.browser.execute(
        (url: string) =>
          new Promise<string>((done) => {
            const img = new Image();
            img.onload = () => done('loaded');
            img.onerror = () => done('refused');
            img.src = url;
          }),
        `marlune-file://localhost${image}`,
      );
      expect(shown).toBe('refused');
      expect(await editor.call('is_directory', { path: dir })).toBe(true);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
