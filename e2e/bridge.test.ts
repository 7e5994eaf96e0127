import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor;
beforeAll(async () => {
  editor = await startEditor();
});
afterAll(async () => {
  await editor?.close();
});

describe('the page and the command bridge', () => {
  it('blocks an inline script injected into the page', async () => {
    const outcome = await editor.browser.execute(async () => {
      const violations: string[] = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true';
      document.head.appendChild(script);
      const handler = document.createElement('div');
      handler.setAttribute('onclick', 'window.__handlerRan = true');
      document.body.appendChild(handler);
      handler.click();
      await new Promise((r) => setTimeout(r, 100));
      const w = window as unknown as Record<string, unknown>;
      return { inline: w.__inlineRan === true, handler: w.__handlerRan === true, violations };
    });
    expect(outcome.inline).toBe(false);
    expect(outcome.handler).toBe(false);
    expect(outcome.violations.some((d) => d.startsWith('script-src'))).toBe(true);
  });

  it.each([
    ['an unknown command', 'read_everything', { path: '/' }, /not found/],
    ['a plural form that is not a command', 'unwatch_dirs', {}, /not found/],
    ['a missing argument', 'read_text_file', {}, /missing required key path/],
    ['a wrongly typed argument', 'create_dir', { parentDir: '/tmp', name: 5 }, /`name`.*expected a string/],
    ['a record missing a field', 'write_text_file', { path: '/tmp/x', content: '', encoding: { name: 'UTF-8' } }, /`encoding`/],
  ])('rejects %s before any handler runs', async (_what, command, args, message) => {
    const answer = await editor.invoke(command, args);
    expect('error' in answer && answer.error).toMatch(message);
  });

  it('answers nothing as null, and export_pdf as unsupported without touching the disk', async () => {
    expect(await editor.invoke('export_pdf', { path: '/nonexistent-dir/out.pdf', html: '<p>x</p>' })).toEqual({
      error: 'pdf_export_unsupported',
    });
    expect(await editor.invoke('supports_in_app_update')).toEqual({ value: false });
  });

  it('searches with word classes of every script, at positions the page slices its own strings with', async () => {
    type Match = { line: number; lineText: string; matchStart: number; matchEnd: number };
    const words = await editor.browser.execute(async (text: string) => {
      const args = { name: 'заметки.md', text, query: '\\b\\w+\\b', filenameOnly: false };
      const matches = (await window.__marlune!.invoke('search_regex', args)) as Match[];
      return matches.map((m) => `${m.line}:${m.lineText.slice(m.matchStart, m.matchEnd)}`);
    }, '😀 Привет, 世界！\n«слово» ٤٢');
    expect(words).toEqual(['1:заметки', '1:Привет', '1:世界', '2:слово', '2:٤٢']);
    const runaway = { name: 'a'.repeat(64) + 'b', text: '', query: '(a+)+$', filenameOnly: true };
    expect(await editor.invoke('search_regex', runaway)).toEqual({ error: 'regex_too_complex' });
  });

  it('serves the shell services under their own names', async () => {
    expect(await editor.browser.execute(() => window.__marlune!.shell('platform'))).toBe('linux');
    expect(await editor.browser.execute(() => window.__marlune!.shell('app_version'))).toMatch(/^\d+\.\d+\.\d+$/);
  });

  it('shows an image from disk through the local-file protocol', async () => {
    // A 2 × 1 PNG, in a folder whose name needs escaping.
    const png = Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8DwH4QBEfcD/ePF9e8AAAAASUVORK5CYII=',
      'base64',
    );
    const dir = join(editor.home.root, 'pictures 图 #1');
    mkdirSync(dir);
    const path = join(dir, 'dot.png');
    writeFileSync(path, png);
    const size = await editor.browser.execute(async (p: string) => {
      const url = (await window.__marlune!.shell('local_file_url', { path: p })) as string;
      const img = document.createElement('img');
      document.body.appendChild(img);
      await new Promise((resolve) => {
        img.onload = img.onerror = resolve;
        img.src = url;
      });
      return [url.startsWith('marlune-file://'), img.naturalWidth, img.naturalHeight];
    }, path);
    expect(size).toEqual([true, 2, 1]);
  });
});
