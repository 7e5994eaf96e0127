import { appendFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor;
let dir: string;

beforeAll(async () => {
  editor = await startEditor();
  dir = join(editor.home.root, 'work');
  mkdirSync(dir);
  await editor.browser.execute(() => {
    const w = window as unknown as { __events: [string, unknown][] };
    w.__events = [];
    for (const name of ['file-changed', 'dir-changed'])
      window.__marlune!.listen(name, (payload) => w.__events.push([name, payload]));
  });
});
afterAll(async () => {
  await editor?.close();
});
beforeEach(async () => {
  await editor.call('unwatch_file');
  await editor.call('unwatch_dir');
  await editor.browser.execute(() => {
    (window as unknown as { __events: unknown[] }).__events.length = 0;
  });
});

type HostEvent = [string, unknown];
const events = async (): Promise<HostEvent[]> =>
  (await editor.browser.execute(() => (window as unknown as { __events: unknown[] }).__events)) as HostEvent[];

async function waitFor(predicate: (e: HostEvent[]) => boolean): Promise<HostEvent[]> {
  await editor.browser.waitUntil(async () => predicate(await events()), { timeout: 10000, interval: 50 });
  return events();
}

const settle = () => new Promise((r) => setTimeout(r, 500));

describe('watching files and folders', () => {
  it('reports a watched file changed by another process, with the path as given', async () => {
    const file = join(dir, 'notes.md');
    writeFileSync(file, 'first\n');
    const asGiven = `${dir}/./notes.md`;
    await editor.call('watch_file', { paths: [asGiven] });
    appendFileSync(file, 'second\n');
    const seen = await waitFor((e) => e.some(([name]) => name === 'file-changed'));
    expect(seen.filter(([name]) => name === 'file-changed').every(([, p]) => p === asGiven)).toBe(true);
  });

  it('reports a save made through write_text_file, and nothing for a read', async () => {
    const file = join(dir, 'saved.md');
    writeFileSync(file, 'old\n');
    await editor.call('watch_file', { paths: [file] });
    await editor.call('read_text_file', { path: file });
    await settle();
    expect(await events()).toEqual([]);
    await editor.call('write_text_file', {
      path: file,
      content: 'new\n',
      encoding: { name: 'UTF-8', bom: false },
      expectedContent: 'old\n',
    });
    const seen = await waitFor((e) => e.length > 0);
    expect(seen[0]).toEqual(['file-changed', file]);
  });

  it('reports a file created three folders deep under a watched folder', async () => {
    const root = join(dir, 'workspace');
    mkdirSync(root);
    await editor.call('watch_dirs', { paths: [root] });
    const deep = join(root, 'a', 'b', 'c');
    mkdirSync(deep, { recursive: true });
    await settle(); // the watcher adds the new folders
    const file = join(deep, 'deep.md');
    writeFileSync(file, '# deep\n');
    const seen = await waitFor((e) => e.some(([name, p]) => name === 'dir-changed' && p === file));
    expect(seen.every(([name]) => name === 'dir-changed')).toBe(true);
  });
});
