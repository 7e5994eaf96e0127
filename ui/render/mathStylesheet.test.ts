import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import type { FetchLike } from './dataUrl';
import { createMathStylesheets, embedStylesheetFonts, keepWoff2Sources, stylesheetUrls } from './mathStylesheet';

const katexDist = dirname(createRequire(import.meta.url).resolve('katex/dist/katex.min.css'));
const shippedCss = () => readFile(join(katexDist, 'katex.min.css'), 'utf8');

// Serves the font files beside KaTeX's style sheet, as the web view serves the bundled assets.
const fontFetch = (failing: readonly string[] = []) =>
  vi.fn<FetchLike>(async (url) => {
    if (failing.some((name) => url.includes(name))) return new Response('', { status: 404 });
    return new Response(await readFile(join(katexDist, url)));
  });

describe('keepWoff2Sources', () => {
  it.each([
    [
      'double quotes, ended by the block',
      '@font-face{src:url(f/a.woff2) format("woff2"),url(f/a.woff) format("woff")}',
      '@font-face{src:url(f/a.woff2) format("woff2")}',
    ],
    [
      'single quotes, ended by a semicolon',
      "@font-face { src: url('f/a.ttf') format('truetype'), url('f/a.woff2') format('woff2'); font-weight: 700; }",
      "@font-face { src: url('f/a.woff2') format('woff2'); font-weight: 700; }",
    ],
    [
      'absolute asset URLs',
      '@font-face{src:url(app://x/assets/A-1x.woff2) format("woff2"),url(app://x/assets/A.ttf) format("truetype")}',
      '@font-face{src:url(app://x/assets/A-1x.woff2) format("woff2")}',
    ],
    [
      'no woff2 source',
      '@font-face{src:url(f/a.woff) format("woff"),url(f/a.ttf) format("truetype")}',
      '@font-face{src:url(f/a.woff) format("woff"),url(f/a.ttf) format("truetype")}',
    ],
    ['other declarations', '.a{background:url(x.png)}', '.a{background:url(x.png)}'],
  ])('%s', (_name, css, expected) => {
    expect(keepWoff2Sources(css)).toBe(expected);
  });
});

describe('stylesheetUrls', () => {
  it('lists distinct URLs, quoted or not, without data URLs', () => {
    const css = `a{b:url(x.woff2)} c{d:url("y.woff2")} e{f:url( 'x.woff2' )} g{h:url(data:font/woff2;base64,AA)}`;
    expect(stylesheetUrls(css)).toEqual(['x.woff2', 'y.woff2']);
  });
});

describe('embedStylesheetFonts', () => {
  it('embeds every KaTeX font as a woff2 data URL', async () => {
    const fetchImpl = fontFetch();
    const css = await embedStylesheetFonts(await shippedCss(), fetchImpl);
    expect(css).not.toMatch(/fonts\/|\.woff\b|\.ttf/);
    const sources = [...css.matchAll(/src:url\((data:[^)]*)\) format\("woff2"\)/g)].map((m) => m[1]);
    expect(sources).toHaveLength(20);
    expect(sources.every((url) => url.startsWith('data:font/woff2;base64,'))).toBe(true);
    expect(fetchImpl).toHaveBeenCalledTimes(20);
    const main = await readFile(join(katexDist, 'fonts/KaTeX_Main-Regular.woff2'));
    expect(css).toContain(`data:font/woff2;base64,${main.toString('base64')})`);
  });

  it('keeps the URL of a font that cannot be fetched', async () => {
    const css = await embedStylesheetFonts(await shippedCss(), fontFetch(['KaTeX_AMS-Regular']));
    expect(css).toContain('url(fonts/KaTeX_AMS-Regular.woff2) format("woff2")');
    expect(css.match(/url\(fonts\//g)).toHaveLength(1);
  });

  it('replaces a URL that is a prefix of another without cutting into it', async () => {
    const css = '@font-face{src:url(a.woff2) format("woff2")} @font-face{src:url(a.woff2?v=2) format("woff2")}';
    const fetchImpl: FetchLike = async (url) => new Response(url.includes('?') ? 'long' : 'short');
    expect(await embedStylesheetFonts(css, fetchImpl)).toBe(
      '@font-face{src:url(data:font/woff2;base64,c2hvcnQ=) format("woff2")} @font-face{src:url(data:font/woff2;base64,bG9uZw==) format("woff2")}',
    );
  });
});

describe('createMathStylesheets', () => {
  it('computes the embedded sheet once and shares it', async () => {
    const load = vi.fn(shippedCss);
    const fetchImpl = fontFetch();
    const sheets = createMathStylesheets(load, fetchImpl);
    const [first, second] = await Promise.all([sheets.embedded(), sheets.embedded()]);
    expect(await sheets.embedded()).toBe(first);
    expect(second).toBe(first);
    expect(fetchImpl).toHaveBeenCalledTimes(20);
  });

  it('gives the shipped sheet unchanged', async () => {
    const sheets = createMathStylesheets(shippedCss, fontFetch());
    expect(await sheets.shipped()).toBe(await shippedCss());
  });

  it('retries reading the sheet after a failure', async () => {
    const load = vi.fn<() => Promise<string>>().mockRejectedValueOnce(new Error('chunk')).mockResolvedValue('.k{}');
    const sheets = createMathStylesheets(load, fontFetch());
    await expect(sheets.embedded()).rejects.toThrow('chunk');
    await expect(sheets.embedded()).resolves.toBe('.k{}');
  });
});
