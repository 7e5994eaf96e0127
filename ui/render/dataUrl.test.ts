import { describe, expect, it } from 'vitest';
import { bytesToBase64, fetchAsDataUrl, mediaTypeForPath, sniffImageType } from './dataUrl';

const respond = (body: BodyInit | null, init?: ResponseInit) => async () => new Response(body, init);

describe('bytesToBase64', () => {
  it.each([
    [[], ''],
    [[0x66], 'Zg=='],
    [[0x66, 0x6f, 0x6f], 'Zm9v'],
    [[0xff, 0x00, 0xfe], '/wD+'],
  ])('encodes %j as %j', (bytes, expected) => {
    expect(bytesToBase64(new Uint8Array(bytes))).toBe(expected);
  });

  it('encodes data larger than one chunk', () => {
    const bytes = new Uint8Array(100_000).map((_, i) => i % 251);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });
});

describe('fetchAsDataUrl', () => {
  it.each([
    ['a.png', 'application/octet-stream', 'data:image/png;base64,AQI='],
    ['a.JPG?v=2', undefined, 'data:image/jpeg;base64,AQI='],
    ['font.woff2', 'font/woff2', 'data:font/woff2;base64,AQI='],
    ['blob-without-extension', 'image/webp; charset=binary', 'data:image/webp;base64,AQI='],
    ['blob-without-extension', 'image/png" onerror="x', 'data:application/octet-stream;base64,AQI='],
  ])('reads %s served as %s', async (url, contentType, expected) => {
    const headers = contentType ? { 'content-type': contentType } : undefined;
    expect(await fetchAsDataUrl(url, respond(new Uint8Array([1, 2]), { headers }))).toBe(expected);
  });

  it('gives nothing for an error status or a failed fetch', async () => {
    expect(await fetchAsDataUrl('a.png', respond('missing', { status: 404 }))).toBeUndefined();
    expect(await fetchAsDataUrl('a.png', async () => Promise.reject(new TypeError('offline')))).toBeUndefined();
  });

  it('takes the media type from the hint when the URL has no extension', async () => {
    expect(await fetchAsDataUrl('asset://x?id=7', respond(new Uint8Array([1])), '/p/a.gif')).toBe('data:image/gif;base64,AQ==');
  });

  it('knows the image and font types', () => {
    expect(mediaTypeForPath('/x/y.SVG')).toBe('image/svg+xml');
    expect(mediaTypeForPath('/x/y')).toBeUndefined();
  });
});

describe('sniffImageType', () => {
  const ascii = (value: string) => [...value].map((c) => c.charCodeAt(0));
  it.each([
    [[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'image/png'],
    [[0xff, 0xd8, 0xff, 0xe0], 'image/jpeg'],
    [ascii('GIF89a'), 'image/gif'],
    [[...ascii('RIFF'), 0, 0, 0, 0, ...ascii('WEBPVP8 ')], 'image/webp'],
    [[0, 0, 0, 0x1c, ...ascii('ftypavif')], 'image/avif'],
    [ascii('<svg width="1">'), 'image/svg+xml'],
    [ascii('BM'), undefined],
    [ascii('RIFF\0\0\0\0WAVE'), undefined],
    [ascii('# notes'), undefined],
    [[], undefined],
  ])('%j is %s', (bytes, expected) => {
    expect(sniffImageType(new Uint8Array(bytes))).toBe(expected);
  });
});
