import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';

import { viewHtmlOffline } from './desktop';

// The viewer the export tests judge exported pages with: it must show what a page carries
// and nothing it would have to fetch, and it must run the page's scripts.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
);
const FONT = '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf';

let dir: string;
let server: Server;
let port: number;
let served = 0;

beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), 'marlune-viewer-'));
  // A server the page could reach if the viewer had any network, even loopback.
  server = createServer((_req, res) => {
    served++;
    res.writeHead(200, { 'content-type': 'image/png' }).end(PIXEL);
  });
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
  port = (server.address() as { port: number }).port;
});
afterAll(() => {
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

it('shows what the page carries, not what it would fetch, and runs its scripts', async () => {
  const page = join(dir, 'page.html');
  const font = readFileSync(FONT).toString('base64');
  writeFileSync(
    page,
    `<!doctype html><html><head><meta charset="utf-8"><title>Carried 页</title><style>
@font-face { font-family: "Carried Sans"; src: url(data:font/ttf;base64,${font}); }
@font-face { font-family: "Fetched Sans"; src: url(http://127.0.0.1:${port}/font.ttf); }
h1 { font-family: "Carried Sans"; } p { font-family: "Fetched Sans", serif; }
</style></head><body><h1>Heading</h1>
<p><img src="data:image/png;base64,${PIXEL.toString('base64')}"><img src="http://127.0.0.1:${port}/a.png"></p>
<div class="mermaid"><svg width="10" height="10"></svg></div><span class="katex">x</span>
<script>document.documentElement.setAttribute('data-pwned', 'ran');</script></body></html>`,
  );
  const shot = join(dir, 'shot.png');
  const report = await viewHtmlOffline(page, shot, { width: 640, height: 480 });
  expect(report).toEqual({
    title: 'Carried 页',
    fontsLoaded: ['Carried Sans'],
    fontsFailed: ['Fetched Sans'],
    footnoteLabels: [],
    images: [
      { src: 'data:image/png;base64,iVBORw0K', complete: true, naturalWidth: 1 },
      { src: `http://127.0.0.1:${port}/a.png`.slice(0, 30), complete: true, naturalWidth: 0 },
    ],
    mermaidSvgs: 1,
    katexElements: 1,
    bodyText: expect.stringMatching(/^Heading\s+x$/),
    marker: 'ran',
    scriptElements: 1,
    background: 'rgba(0, 0, 0, 0)',
  });
  expect(served).toBe(0);
  // A PNG of the whole page at the width asked for.
  const png = readFileSync(shot);
  expect(png.subarray(1, 4).toString()).toBe('PNG');
  expect(png.readUInt32BE(16)).toBe(640);
});

it('fails with a message for a file that is not there', async () => {
  await expect(viewHtmlOffline(join(dir, 'missing.html'), join(dir, 'x.png'))).rejects.toThrow(/no such file/);
});
