import { describe, expect, it, vi } from 'vitest';
import { createLocalImageReader, embedImagesInHtml, type LocalImageReader } from './embedImages';
import { markdownToBodyHtml } from './markdownPipeline';

const DOC = '/home/u/notes/doc.md';
const PNG = 'data:image/png;base64,UE5H';
const DISK = 'data:image/png;base64,RElTSw==';

function diskReader(files: Record<string, string>) {
  return vi.fn<LocalImageReader>(async (path) => files[path]);
}

describe('embedImagesInHtml', () => {
  it.each([
    ['as written', '.marlune-assets/image-1.png', '.marlune-assets/image-1.png'],
    ['without a leading ./', './.marlune-assets/image-1.png', '.marlune-assets/image-1.png'],
    ['percent-decoded', './my%20pic.png', 'my pic.png'],
    ['undecodable, as written', 'bad%E0%A.png', 'bad%E0%A.png'],
  ])('embeds a pending image found %s', async (_how, source, key) => {
    const read = diskReader({});
    const html = `<p><img src="${source}" alt="a"></p>`;
    expect(await embedImagesInHtml(html, DOC, new Map([[key, PNG]]), read)).toBe(`<p><img src="${PNG}" alt="a"></p>`);
    expect(read).not.toHaveBeenCalled();
  });

  it('accepts the pending images as a plain record', async () => {
    expect(await embedImagesInHtml('<img src="a.png">', null, { 'a.png': PNG })).toBe(`<img src="${PNG}">`);
  });

  it.each([
    ['an asset-folder image', '.marlune-assets/image-2.png', '/home/u/notes/.marlune-assets/image-2.png'],
    ['a name with a percent-encoded blank', 'my%20pic.png', '/home/u/notes/my pic.png'],
    ['a name with an ampersand', 'a&#x26;b.png', '/home/u/notes/a&b.png'],
    ['a parent-folder image', '../img/p.png', '/home/u/notes/../img/p.png'],
    ['an absolute path', '/srv/p.png', '/srv/p.png'],
  ])('reads %s from disk', async (_what, source, path) => {
    const read = diskReader({ [path]: DISK });
    expect(await embedImagesInHtml(`<img src="${source}">`, DOC, new Map(), read)).toBe(`<img src="${DISK}">`);
    expect(read).toHaveBeenCalledWith(path);
  });

  it.each([
    'https://example.com/a.png',
    'HTTP://example.com/a.png',
    '//cdn.example.com/a.png',
    'data:image/gif;base64,R0lG',
    'DATA:image/gif;base64,R0lG',
  ])('leaves %s alone', async (source) => {
    const read = diskReader({});
    const html = `<img src="${source}">`;
    expect(await embedImagesInHtml(html, DOC, new Map([[source, PNG]]), read)).toBe(html);
    expect(read).not.toHaveBeenCalled();
  });

  it('leaves images that cannot be read, and those of an unsaved document', async () => {
    const html = '<img src="missing.png"><img src="pending.png">';
    const images = new Map([['pending.png', PNG]]);
    expect(await embedImagesInHtml(html, DOC, images, diskReader({}))).toBe(`<img src="missing.png"><img src="${PNG}">`);
    const read = diskReader({ 'missing.png': DISK });
    expect(await embedImagesInHtml(html, null, images, read)).toBe(`<img src="missing.png"><img src="${PNG}">`);
    expect(read).not.toHaveBeenCalled();
  });

  it('replaces the source even when the alternative text repeats it', async () => {
    const html = '<img alt="a.png" title="x" src="a.png" width="10">';
    expect(await embedImagesInHtml(html, DOC, new Map([['a.png', PNG]]))).toBe(
      `<img alt="a.png" title="x" src="${PNG}" width="10">`,
    );
  });

  it('embeds every copy of a repeated image and reads files one after the other', async () => {
    let reading = 0;
    let mostAtOnce = 0;
    const read: LocalImageReader = async () => {
      reading += 1;
      mostAtOnce = Math.max(mostAtOnce, reading);
      await new Promise((resolve) => setTimeout(resolve, 1));
      reading -= 1;
      return DISK;
    };
    const html = '<p><IMG SRC="a.png"> and <img src="a.png"> and <img src="b.png"></p>';
    expect(await embedImagesInHtml(html, DOC, new Map(), read)).toBe(
      `<p><img src="${DISK}"> and <img src="${DISK}"> and <img src="${DISK}"></p>`,
    );
    expect(mostAtOnce).toBe(1);
  });

  it('ignores img tags without a double-quoted source', async () => {
    const html = "<img src='a.png'><img alt=\"x\">";
    expect(await embedImagesInHtml(html, DOC, new Map([['a.png', PNG]]))).toBe(html);
  });

  it('embeds images of real pipeline output', async () => {
    const body = await markdownToBodyHtml('![pasted](.marlune-assets/image-9.png) ![saved](my%20pic.png) ![web](https://x.example/w.png)');
    const read = diskReader({ '/home/u/notes/my pic.png': DISK });
    const html = await embedImagesInHtml(body, DOC, new Map([['.marlune-assets/image-9.png', PNG]]), read);
    expect(html).toBe(
      `<p><img src="${PNG}" alt="pasted"> <img src="${DISK}" alt="saved"> <img src="https://x.example/w.png" alt="web"></p>`,
    );
  });
});

describe('createLocalImageReader', () => {
  it('fetches through the local-file URL and names the type by extension', async () => {
    const fetchImpl = vi.fn(async () => new Response(new Uint8Array([1, 2, 3])));
    const read = createLocalImageReader((path) => `asset://localhost/${encodeURIComponent(path)}`, fetchImpl);
    expect(await read('/home/u/p.jpeg')).toBe('data:image/jpeg;base64,AQID');
    expect(fetchImpl).toHaveBeenCalledWith('asset://localhost/%2Fhome%2Fu%2Fp.jpeg');
  });

  it('gives nothing when the file is missing or the path cannot be converted', async () => {
    const missing = createLocalImageReader((path) => path, async () => new Response('', { status: 404 }));
    expect(await missing('/x.png')).toBeUndefined();
    const unconvertible = createLocalImageReader(() => {
      throw new Error('no bridge');
    });
    expect(await unconvertible('/x.png')).toBeUndefined();
  });

  it('takes an asynchronous path-to-URL conversion', async () => {
    const read = createLocalImageReader(async (path) => `u:${path}`, async () => new Response(new Uint8Array([7])));
    expect(await read('/a.gif')).toBe('data:image/gif;base64,Bw==');
  });

  const PNG_BYTES = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0];
  const text = (value: string) => [...new TextEncoder().encode(value)];
  it.each([
    ['a private key named as an image', '/home/u/.ssh/id_rsa', text('-----BEGIN OPENSSH PRIVATE KEY-----'), undefined],
    ['a style sheet', '/home/u/site.css', text('body{}'), undefined],
    ['a font', '/home/u/f.woff2', [1, 2], undefined],
    ['a PNG without extension', '/home/u/picture', PNG_BYTES, 'data:image/png;base64,iVBORw0KGgoAAA=='],
    ['an SVG without extension', '/home/u/drawing', text('<?xml version="1.0"?><svg xmlns="x"/>'), `data:image/svg+xml;base64,${btoa('<?xml version="1.0"?><svg xmlns="x"/>')}`],
  ])('embeds only images: %s', async (_what, path, bytes, expected) => {
    const read = createLocalImageReader((p) => p, async () => new Response(new Uint8Array(bytes)));
    expect(await read(path)).toBe(expected);
  });
});
