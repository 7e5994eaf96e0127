import { existsSync, mkdirSync, readFileSync, realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { installRecordingOpener, readClipboard, startFakeFileManager } from './desktop';
import { BINARY, type Editor, TestHome, startEditor } from './harness';

let home: TestHome;
let editor: Editor;
let opened: () => string[];

beforeAll(async () => {
  home = new TestHome();
  opened = installRecordingOpener(home);
  editor = await startEditor({ home });
});
afterAll(async () => {
  await editor?.close();
  home?.dispose();
});

/** Calls a shell service from the page; the error string comes back as { error }. */
async function shell(service: string, args: Record<string, unknown> = {}) {
  return editor.invoke(`shell:${service}`, args);
}

async function until<T>(probe: () => T | Promise<T>, done: (v: T) => boolean, what: string): Promise<T> {
  let last: T | undefined;
  await editor.browser.waitUntil(async () => done((last = await probe())), { timeout: 10000, timeoutMsg: what });
  return last as T;
}

describe('clipboard', () => {
  it('gives back the text the page wrote, to the page and to other programs', async () => {
    const text = 'Marlune 澜页 — "quoted"\ttab\nsecond line';
    expect(await shell('clipboard_write_text', { text })).toEqual({ value: null });
    expect(await shell('clipboard_read_text')).toEqual({ value: text });
    expect(readClipboard('text')).toBe(text);
  });

  it('offers an image made from RGBA pixels', async () => {
    // 2 × 2: red, green / blue, half-transparent white.
    const rgba = Buffer.from([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128]);
    expect(await shell('clipboard_write_image', { width: 2, height: 2, rgba: rgba.toString('base64') })).toEqual({
      value: null,
    });
    expect(readClipboard('image')).toEqual({ width: 2, height: 2, channels: 4, pixels: rgba.toString('base64') });
  });

  it.each([
    ['pixels that do not fill the size', { width: 3, height: 2, rgba: 'AAAA' }, /needs 24/],
    ['a size of zero', { width: 0, height: 2, rgba: '' }, /out of range/],
    ['pixels that are not Base64', { width: 1, height: 1, rgba: '****' }, /not valid Base64/],
    ['a missing height', { width: 1, rgba: 'AAAAAA==' }, /`height`/],
  ])('refuses an image with %s and keeps the clipboard', async (_what, args, message) => {
    await shell('clipboard_write_text', { text: 'kept' });
    const answer = await shell('clipboard_write_image', args);
    expect('error' in answer && answer.error).toMatch(message);
    expect(await shell('clipboard_read_text')).toEqual({ value: 'kept' });
  });
});

describe('launch at login', () => {
  it('creates and removes the autostart entry in the configuration folder', async () => {
    const entry = join(home.env.XDG_CONFIG_HOME, 'autostart', 'Marlune.desktop');
    expect(await shell('autostart_is_enabled')).toEqual({ value: false });
    expect(await shell('autostart_enable')).toEqual({ value: null });
    const text = readFileSync(entry, 'utf8');
    expect(text).toMatch(/^Name=Marlune$/m);
    expect(text).toMatch(new RegExp(`^Exec=${realpathSync(BINARY).replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`, 'm'));
    expect(await shell('autostart_is_enabled')).toEqual({ value: true });
    expect(await shell('autostart_disable')).toEqual({ value: null });
    expect(existsSync(entry)).toBe(false);
    expect(await shell('autostart_is_enabled')).toEqual({ value: false });
  });
});

interface Seen {
  shell: { type: string; paths?: string[]; position?: { x: number; y: number } }[];
  dom: { type: string; uris: string }[];
}

describe('drags over the window', () => {
  // What the page sees: the shell's drag events, and the web view's own drop events.
  beforeAll(async () => {
    await editor.browser.execute(() => {
      const w = window as unknown as { __seen: Seen };
      w.__seen = { shell: [], dom: [] };
      window.__marlune!.listen('shell:drag', (e) => w.__seen.shell.push(e as Seen['shell'][number]));
      // A page that takes drops cancels dragenter and dragover. Listened to on the way down,
      // before the element under the pointer (the sidebar, say) handles the drop itself.
      document.addEventListener('dragenter', (e) => e.preventDefault(), true);
      document.addEventListener('dragover', (e) => e.preventDefault(), true);
      document.addEventListener(
        'drop',
        (e) => {
          e.preventDefault();
          w.__seen.dom.push({ type: e.type, uris: (e.dataTransfer?.getData('text/uri-list') ?? '').trim() });
        },
        true,
      );
    });
  });
  async function seenAfter(done: (s: Seen) => boolean): Promise<Seen> {
    const seen = () => editor.browser.execute(() => (window as unknown as { __seen: Seen }).__seen);
    const result = await until(seen, done, 'the drop did not reach the page');
    await editor.browser.execute(() => {
      const w = window as unknown as { __seen: Seen };
      w.__seen.shell.length = 0;
      w.__seen.dom.length = 0;
    });
    return result;
  }

  it('brings dropped files to the page with their paths and position, not to the web view', async () => {
    const dir = join(home.root, 'drop me 图');
    mkdirSync(dir, { recursive: true });
    const files = [join(dir, 'first note.md'), join(dir, 'second#2.md')];
    for (const f of files) writeFileSync(f, '# hi\n');
    const before = await editor.browser.getUrl();
    const scale = (await shell('window_scale_factor')) as { value: number };
    expect(await shell('test_drop_files', { paths: files, x: 240, y: 180 })).toEqual({ value: { accepted: true } });
    const seen = await seenAfter((s) => s.shell.some((e) => e.type === 'drop'));
    const at = { x: 240 * scale.value, y: 180 * scale.value };
    expect(seen.shell).toEqual([
      { type: 'enter', paths: files, position: at },
      { type: 'over', position: at },
      { type: 'drop', paths: files, position: at },
    ]);
    expect(seen.dom).toEqual([]);
    expect(await editor.browser.getUrl()).toBe(before);
  });

  it('tells the page when dragged files leave without a drop', async () => {
    const file = join(home.root, 'passing.md');
    writeFileSync(file, '');
    expect(await shell('test_drop_files', { paths: [file], x: 100, y: 90, drop: false })).toEqual({
      value: { accepted: false },
    });
    const seen = await seenAfter((s) => s.shell.some((e) => e.type === 'leave'));
    expect(seen.shell.map((e) => e.type)).toEqual(['enter', 'over', 'leave']);
    expect(seen.shell[0].paths).toEqual([file]);
    expect(seen.dom).toEqual([]);
  });

  it('leaves a drag without local files (a web link) to the web view', async () => {
    const link = 'https://example.com/notes.md';
    expect(await shell('test_drop_files', { uris: [link], x: 300, y: 200 })).toEqual({ value: { accepted: true } });
    const seen = await seenAfter((s) => s.dom.length > 0);
    expect(seen.dom).toEqual([{ type: 'drop', uris: link }]);
    expect(seen.shell).toEqual([]);
  });
});

describe('opener', () => {
  it('opens a path and a URL with the default application', async () => {
    const note = join(home.root, 'open me.md');
    writeFileSync(note, '# x\n');
    expect(await shell('opener_open', { target: note })).toEqual({ value: null });
    expect(await shell('opener_open', { target: 'https://example.com/a?b=1' })).toEqual({ value: null });
    await until(opened, (l) => l.length >= 2, 'the default application was not started');
    expect(opened().sort()).toEqual([note, 'https://example.com/a?b=1'].sort());
  });

  it('reveals paths through the file manager on the bus, else opens their folders', async () => {
    const a = join(home.root, 'reveal', 'a.md');
    const b = join(home.root, 'reveal', 'sub', 'b.md');
    mkdirSync(join(home.root, 'reveal', 'sub'), { recursive: true });
    for (const f of [a, b]) writeFileSync(f, '');
    const before = opened().length;
    // No file manager yet: each containing folder is opened once.
    expect(await shell('opener_reveal', { paths: [a, b, a] })).toEqual({ value: null });
    await until(() => opened().length, (n) => n >= before + 2, 'the folders were not opened');
    expect(opened().slice(before).sort()).toEqual([join(home.root, 'reveal'), join(home.root, 'reveal', 'sub')]);

    const manager = await startFakeFileManager(home);
    try {
      expect(await shell('opener_reveal', { paths: [a, b] })).toEqual({ value: null });
      expect(manager.calls()).toEqual([{ method: 'ShowItems', uris: [pathToFileURL(a).href, pathToFileURL(b).href] }]);
      expect(opened().length).toBe(before + 2);
    } finally {
      manager.stop();
    }
  });

  it('refuses an empty target', async () => {
    const answer = await shell('opener_open', { target: '' });
    expect('error' in answer && answer.error).toMatch(/empty/);
  });
});

describe('file dialogs', () => {
  it('refuses a filter the host does not know, without opening a dialog', async () => {
    const answer = await shell('dialog_open_file', { filter: 'Everything' });
    expect('error' in answer && answer.error).toMatch(/unknown file filter "Everything"/);
  });
});
