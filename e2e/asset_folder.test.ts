import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, holdClipboard, startFakePortal } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';
import { HTML_PARSER_CASES, HTML_PASTE_CASES } from '../ui/editor/testing/htmlPasteCases';
import { saveShot } from './shots';

// One editor on one document folder; the cases run in order and build on each other:
// the document gains pasted images, is saved, and is saved again under other folders.
let home: TestHome;
let portal: FakePortal;
let editor: Editor;
let dir: string;

function crc32(bytes: Buffer): number {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

/** A PNG of one colour, `width` by `height`. */
function solidPng(width: number, height: number, [r, g, b]: [number, number, number]): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: width }, () => [r, g, b]).flat())]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

/** The image the document already has in its asset folder. */
const PNG_ON_DISK = solidPng(64, 24, [40, 90, 200]);

beforeAll(async () => {
  home = new TestHome();
  dir = join(home.root, 'notes');
  mkdirSync(join(dir, '.marlune-assets'), { recursive: true });
  writeFileSync(join(dir, '.marlune-assets', 'p.png'), PNG_ON_DISK);
  writeFileSync(join(dir, 'doc.md'), '# Doc\n\n![](.marlune-assets/p.png)\n\nAgain: ![p](./.marlune-assets/p.png)\n');
  portal = await startFakePortal(home);
  editor = await startEditor({ home, args: [join(dir, 'doc.md')], env: { GTK_USE_PORTAL: '1', LANGUAGE: 'en_GB' } });
  await editor.browser.waitUntil(() => editorText().then((text) => text.includes('Again')), { timeout: 15000 });
  // A file from outside opens read-only; the corner button switches to editing.
  await (await editor.browser.$('.doc-access')).click();
  await editor.browser.waitUntil(
    () => editor.browser.execute(() => !document.querySelector('.cm-content')?.getAttribute('aria-readonly')?.includes('true')),
    { timeout: 5000 },
  );
});
afterAll(async () => {
  await editor?.close();
  portal?.stop();
  home?.dispose();
});

/** What the active editor shows: its lines' text and, for images shown as pictures, their paths. */
function editorText(): Promise<string> {
  return editor.browser.execute(() => {
    const panel = [...document.querySelectorAll<HTMLElement>('.editor-panel')].find((p) => !p.hidden);
    const shown = panel?.querySelectorAll('.cm-line, .md-image-path-hint') ?? [];
    return [...shown].map((line) => line.textContent ?? '').join('\n');
  });
}

function assetNames(folder: string): string[] {
  const assets = join(folder, '.marlune-assets');
  return existsSync(assets) ? readdirSync(assets).sort() : [];
}

/** Starts keeping the text of every toast shown from now on (a toast goes after a while). */
function recordToasts(): Promise<unknown> {
  return editor.browser.execute(() => {
    const shown: string[] = [];
    (window as unknown as { shownToasts: string[] }).shownToasts = shown;
    new MutationObserver(() => {
      const text = document.querySelector('.toast')?.textContent ?? '';
      if (text && shown[shown.length - 1] !== text) shown.push(text);
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

function shownToasts(): Promise<string[]> {
  return editor.browser.execute(() => (window as unknown as { shownToasts: string[] }).shownToasts);
}

/**
 * Pastes a picture drawn in the page (a real PNG of `color`) at the end of the document, as
 * the web view delivers a screenshot from the clipboard. Answers its bytes.
 */
async function pasteImage(color: string): Promise<Buffer> {
  await editor.browser.keys(['Control', 'End']);
  const base64 = await editor.browser.execute(
    (fill: string) =>
      new Promise<string>((done) => {
        const canvas = document.createElement('canvas');
        canvas.width = 48;
        canvas.height = 32;
        const context = canvas.getContext('2d')!;
        context.fillStyle = fill;
        context.fillRect(0, 0, 48, 32);
        canvas.toBlob(async (blob) => {
          const bytes = new Uint8Array(await blob!.arrayBuffer());
          const data = new DataTransfer();
          data.items.add(new File([bytes], 'image.png', { type: 'image/png' }));
          const content = [...document.querySelectorAll<HTMLElement>('.editor-panel')].find((p) => !p.hidden)!.querySelector('.cm-content')!;
          content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          done(btoa(String.fromCharCode(...bytes)));
        }, 'image/png');
      }),
    color,
  );
  return Buffer.from(base64, 'base64');
}

/** The relative path of a pasted image the editor shows that is none of `known`. */
async function newImageLink(known: string[] = []): Promise<string> {
  let fresh: string | undefined;
  await editor.browser.waitUntil(
    async () => {
      const links = [...(await editorText()).matchAll(/\.marlune-assets\/image-[0-9a-f-]+\.png/g)].map((m) => m[0]);
      fresh = links.find((link) => !known.includes(link));
      return fresh !== undefined;
    },
    { timeout: 10000, timeoutMsg: 'no image link was inserted' },
  );
  return fresh!;
}

async function save(): Promise<void> {
  await editor.browser.keys(['Control', 's']);
}

async function saveAs(target: string): Promise<void> {
  portal.answer({ path: target });
  await editor.browser.keys(['Control', 'Shift', 's']);
}

async function waitFor(check: () => boolean | Promise<boolean>, message: string): Promise<void> {
  await editor.browser.waitUntil(async () => check(), { timeout: 15000, timeoutMsg: message });
}

describe('the document asset folder', () => {
  let first = '';
  let third = '';

  it('shows a pasted image in the live preview from memory and writes it on save', async () => {
    await recordToasts();
    const bytes = await pasteImage('#d04020');
    first = await newImageLink();
    await waitFor(
      () =>
        editor.browser.execute((path: string) => {
          const image = [...document.querySelectorAll<HTMLImageElement>('.md-image-widget img')].find((img) =>
            img.closest('.md-image-block')?.querySelector('.md-image-path-hint')?.textContent?.includes(path.split('/')[1]),
          );
          return !!image && image.src.startsWith('blob:') && image.complete && image.naturalWidth === 48;
        }, first),
      'the pasted image did not show',
    );
    expect(await shownToasts()).toContain('Image inserted; it will be written to the Marlune asset directory when you save');
    await saveShot(editor, 'asset-folder-pasted-image');
    expect(assetNames(dir)).toEqual(['p.png']);

    await save();
    await waitFor(() => assetNames(dir).length === 2, 'the image was not written');
    expect(readFileSync(join(dir, first))).toEqual(bytes);
    expect(readFileSync(join(dir, 'doc.md'), 'utf8')).toContain(`![](${first})`);
  });

  it('writes no image whose reference was deleted before the save', async () => {
    await pasteImage('#2060d0');
    const second = await newImageLink([first]);
    expect(second).not.toBe(first);
    await editor.browser.keys(['Control', 'z']);
    await waitFor(async () => !(await editorText()).includes(second), 'undo left the link');
    await editor.browser.keys(['Control', 'End']);
    await editor.browser.keys('Done.');
    await save();
    await waitFor(() => readFileSync(join(dir, 'doc.md'), 'utf8').includes('Done.'), 'the text was not saved');
    expect(assetNames(dir)).toEqual([first.split('/')[1], 'p.png'].sort());
  });

  it('Save As into another folder copies an image referred to twice once', async () => {
    const other = join(home.root, 'other');
    mkdirSync(other);
    await saveAs(join(other, 'b.md'));
    await waitFor(() => existsSync(join(other, 'b.md')), 'Save As wrote nothing');
    expect(assetNames(other)).toEqual([first.split('/')[1], 'p.png'].sort());
    const text = readFileSync(join(other, 'b.md'), 'utf8');
    expect(text).toContain('![](.marlune-assets/p.png)');
    expect(text).toContain('Again: ![p](.marlune-assets/p.png)');
    expect(readFileSync(join(other, '.marlune-assets', 'p.png'))).toEqual(PNG_ON_DISK);
  });

  it('Save As next to an asset of the same name keeps it and refers to the free name', async () => {
    const taken = join(home.root, 'taken');
    mkdirSync(join(taken, '.marlune-assets'), { recursive: true });
    writeFileSync(join(taken, '.marlune-assets', 'p.png'), 'theirs');
    await saveAs(join(taken, 'c.md'));
    await waitFor(() => existsSync(join(taken, 'c.md')), 'Save As wrote nothing');
    expect(readFileSync(join(taken, '.marlune-assets', 'p.png'), 'utf8')).toBe('theirs');
    expect(readFileSync(join(taken, '.marlune-assets', 'p (1).png'))).toEqual(PNG_ON_DISK);
    const text = readFileSync(join(taken, 'c.md'), 'utf8');
    expect(text.match(/\.marlune-assets\/p%20%281%29\.png/g)).toHaveLength(2);
    // The tab goes on with the rewritten references, saved.
    await waitFor(async () => (await editorText()).includes('.marlune-assets/p (1).png'), 'the tab kept the old references');
  });

  it('leaves no new image behind when the text cannot be written', async () => {
    const blocked = join(home.root, 'blocked');
    // A folder where the document should go: its text cannot be written there.
    mkdirSync(join(blocked, 'd.md'), { recursive: true });
    await pasteImage('#20a040');
    third = await newImageLink([first]);
    await saveAs(join(blocked, 'd.md'));
    await waitFor(async () => (await shownToasts()).some((text) => text.includes('Could not save “d.md”')), 'no failure was shown');
    expect(assetNames(blocked)).toEqual([]);
    expect(readdirSync(blocked)).toEqual(expect.not.arrayContaining([third]));
    // The image is still pending: a save in place writes it.
    await save();
    const taken = join(home.root, 'taken');
    await waitFor(() => existsSync(join(taken, third)), 'the pending image was lost');
  });

  it('brings an image removed after its reference was deleted back by an undo and the next save', async () => {
    const taken = join(home.root, 'taken');
    const bytes = readFileSync(join(taken, third));
    const inSourceMode = async () => (await editor.browser.execute(() => document.querySelector('.statusbar__mode')?.textContent ?? '')).includes('Source');
    // The pasted image's line is the last one: select and delete it in source mode.
    await editor.browser.keys(['Control', '/']);
    await waitFor(inSourceMode, 'no source mode');
    await editor.browser.keys(['Control', 'End']);
    await editor.browser.keys(['Shift', 'ArrowUp']);
    await editor.browser.keys(['Backspace']);
    await waitFor(async () => !(await editorText()).includes(third), 'the reference was not deleted');
    await editor.browser.keys(['Control', '/']);
    await waitFor(async () => !(await inSourceMode()), 'no live preview');

    await save();
    await waitFor(() => !existsSync(join(taken, third)), 'the orphaned image was not removed');
    expect(readFileSync(join(taken, 'c.md'), 'utf8')).not.toContain(third);

    await editor.browser.keys(['Control', 'z']);
    await waitFor(
      () =>
        editor.browser.execute((name: string) => {
          const image = [...document.querySelectorAll<HTMLImageElement>('.md-image-widget img')].find((img) =>
            img.closest('.md-image-block')?.querySelector('.md-image-path-hint')?.textContent?.includes(name),
          );
          return !!image && image.complete && image.naturalWidth > 0;
        }, third.split('/')[1]),
      'the image did not show after the undo',
    );
    await saveShot(editor, 'asset-folder-undo-restores-image');

    await save();
    await waitFor(() => existsSync(join(taken, third)), 'the image was not written back');
    expect(readFileSync(join(taken, third))).toEqual(bytes);
    expect(readFileSync(join(taken, 'c.md'), 'utf8')).toContain(`![](${third})`);
  });
});

describe('pasting from the desktop clipboard', () => {
  let clipboard: { stop(): void } | undefined;
  afterAll(() => clipboard?.stop());

  async function hold(contents: Record<string, string | Buffer>): Promise<void> {
    clipboard?.stop();
    clipboard = await holdClipboard(contents);
  }

  /** The active editor's lines, read in source mode. */
  async function sourceText(): Promise<string> {
    return editor.browser.execute(() => {
      const panel = [...document.querySelectorAll<HTMLElement>('.editor-panel')].find((p) => !p.hidden);
      return [...(panel?.querySelectorAll('.cm-line') ?? [])].map((line) => line.textContent ?? '').join('\n');
    });
  }

  /** Waits for the source text to become `expected`; a failure shows what it was last. */
  async function expectSource(expected: string): Promise<void> {
    await editor.browser.waitUntil(async () => (await sourceText()) === expected, { timeout: 15000 }).catch(() => undefined);
    expect(JSON.stringify(await sourceText())).toBe(JSON.stringify(expected));
  }

  it('pastes rich text as Markdown, and as plain text by Ctrl+Shift+V and the Edit menu', async () => {
    await editor.browser.keys(['Control', 'n']);
    await editor.browser.keys(['Control', '/']);
    await waitFor(async () => (await editor.browser.execute(() => document.querySelector('.statusbar__mode')?.textContent ?? '')).includes('Source'), 'no source mode');
    await hold({ 'text/html': '<meta charset="utf-8"><p>One <b>bold</b> word</p>', 'text/plain;charset=utf-8': 'One bold word' });

    await editor.browser.keys(['Control', 'v']);
    await expectSource('One **bold** word');

    await editor.browser.keys(['Enter']);
    await editor.browser.keys(['Control', 'Shift', 'v']);
    await expectSource('One **bold** word\nOne bold word');

    await editor.browser.keys(['Enter']);
    await (await editor.browser.$('[data-menu="edit"]')).click();
    await (await editor.browser.$('[data-menu-id="paste"]')).click();
    await expectSource('One **bold** word\nOne bold word\nOne bold word');
  });

  it('pastes a screenshot from the clipboard as a pending image on a line of its own', async () => {
    await hold({ 'image/png': solidPng(30, 20, [0, 160, 80]) });
    await editor.browser.keys(['Control', 'v']);
    await editor.browser.waitUntil(async () => /!\[\]\(\.marlune-assets\/image-[0-9a-f-]+\.png\)/.test(await sourceText()), { timeout: 15000 }).catch(() => undefined);
    expect(await sourceText()).toMatch(/^One \*\*bold\*\* word\nOne bold word\nOne bold word\n!\[\]\(\.marlune-assets\/image-[0-9a-f-]+\.png\)\n$/);
  });

  it('converts a large HTML paste in the background to the Markdown a small one gets', async () => {
    await editor.browser.keys(['Control', 'n']);
    const view = () => editor.browser.execute(() => (window as any).__marluneTest.activeEditorView().state.doc.toString() as string);
    await editor.browser.waitUntil(async () => (await view()) === '', { timeout: 15000 });
    // From another program: the web view hands the page its own rendering of the HTML.
    const paragraphs = 3000;
    await hold({ 'text/html': '<p>One <b>bold</b> word</p>'.repeat(paragraphs), 'text/plain;charset=utf-8': 'One bold word\n'.repeat(paragraphs) });
    await editor.browser.keys(['Control', 'v']);
    const expected = Array(paragraphs).fill('One **bold** word').join('\n\n');
    await editor.browser.waitUntil(async () => (await view()) === expected, { timeout: 60000 }).catch(() => undefined);
    expect((await view()) === expected).toBe(true);

    // Each case pasted small (converted in the page) and made large by a comment (in the worker).
    const cases = [...HTML_PASTE_CASES, ...HTML_PARSER_CASES];
    const padding = `<!--${'x'.repeat(64 * 1024)}-->`;
    const pasted = await editor.browser.executeAsync(
      (htmls: string[], pad: string, done: (results: string[][]) => void) => {
        const view = (window as any).__marluneTest.activeEditorView();
        const paste = (html: string) =>
          new Promise<string>((resolve) => {
            view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: '' } });
            const data = new DataTransfer();
            data.setData('text/html', html);
            data.setData('text/plain', 'plain');
            view.contentDOM.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
            const poll = () => (view.state.doc.length > 0 ? resolve(view.state.doc.toString()) : setTimeout(poll, 10));
            poll();
          });
        void (async () => {
          const results: string[][] = [];
          for (const html of htmls) results.push([await paste(html), await paste(html + pad)]);
          done(results);
        })();
      },
      cases.map(([, html]) => html),
      padding,
    );
    expect(pasted.map(([inPage, inWorker], n) => [cases[n][0], inPage, inWorker])).toEqual(
      cases.map(([name, , markdown]) => [name, markdown, markdown]),
    );
  });
});
