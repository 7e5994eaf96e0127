import { describe, expect, test } from 'vitest';

import { fontFaceRules, picturePixelRatio } from './copyImage';
import { diagramMarkdown } from './visualActions';
import { clampZoom, fitZoom, viewerKey, wheelZoom, zoomLabel } from './zoom';

describe('zoom rules', () => {
  test.each([
    // viewport, picture, zoom that fits
    [[1148, 808], [500, 300], 1], // small pictures are not enlarged
    [[1148, 808], [2200, 380], 0.5],
    [[1148, 808], [600, 1520], 0.5],
    [[40, 40], [100, 100], 0.01], // the room never drops below one pixel…
    [[40, 40], [50, 50], 0.02], // …and the zoom stays within its limits
  ])('fitting a viewport of %j to a picture of %j gives %d', ([vw, vh], [w, h], zoom) => {
    expect(fitZoom(vw, vh, w, h)).toBeCloseTo(zoom, 6);
  });

  test.each([
    [1, -120, 1.1],
    [1, 120, 1 / 1.1],
    [8, -1, 8],
    [0.01, 3, 0.01],
    [2, 0, 2],
  ])('the wheel from zoom %d with delta %d gives %d', (zoom, delta, next) => {
    expect(wheelZoom(zoom, delta)).toBeCloseTo(next, 9);
  });

  test.each([
    [0.004, 0.01],
    [9, 8],
    [Number.NaN, 1],
    [1.2, 1.2],
  ])('zoom %d is kept as %d', (zoom, kept) => expect(clampZoom(zoom)).toBe(kept));

  test.each([
    [1, '100%'],
    [1.25 * 1.25, '156%'],
    [0.004 + 0.006, '1%'],
    [8, '800%'],
  ])('zoom %d reads %s', (zoom, text) => expect(zoomLabel(zoom)).toBe(text));
});

describe('viewer keys', () => {
  const key = (k: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean; altKey: boolean }> = {}) => ({
    key: k,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    ...mods,
  });
  test.each([
    [key('Escape'), false, 'escape'],
    [key('Escape'), true, 'escape'],
    [key('F11'), true, 'fullscreen'],
    [key('F11'), false, null], // no full screen over the editor
    [key('f', { ctrlKey: true, metaKey: true }), true, 'fullscreen'],
    [key('f', { ctrlKey: true }), true, null],
    [key('+'), false, 'zoomIn'],
    [key('='), true, 'zoomIn'],
    [key('-'), true, 'zoomOut'],
    [key('0'), true, 'actualSize'],
    [key('-', { altKey: true }), true, null],
    [key('a'), true, null],
  ])('%j in a preview window %s does %s', (event, native, action) => {
    expect(viewerKey(event, native)).toBe(action);
  });
});

describe('picture pixel ratio', () => {
  test.each([
    [432, 332, 2], // an ordinary diagram is drawn twice as sharp
    [6032, 332, 8192 / 6032], // a wide diagram keeps its long side within 8192 pixels
    [332, 9000, 8192 / 9000],
    [3032, 3032, Math.sqrt(16_000_000 / (3032 * 3032))], // a large one stays within 16 million pixels
  ])('a picture of %d × %d is drawn at %d', (w, h, ratio) => {
    expect(picturePixelRatio(w, h)).toBeCloseTo(ratio, 9);
    expect(Math.max(w, h) * picturePixelRatio(w, h)).toBeLessThanOrEqual(8192 + 1e-6);
    expect(w * h * picturePixelRatio(w, h) ** 2).toBeLessThanOrEqual(16_000_000 + 1e-3);
  });
});

describe('copy Markdown of a diagram', () => {
  test.each([
    ['graph TD\n  A-->B', '```mermaid\ngraph TD\n  A-->B\n```'],
    ['graph TD\n  A-->B\n\n\n', '```mermaid\ngraph TD\n  A-->B\n```'], // no blank line before the fence
    ['', '```mermaid\n\n```'],
  ])('%j becomes %j', (source, markdown) => expect(diagramMarkdown(source)).toBe(markdown));
});

describe('fonts of a formula picture', () => {
  test('only the font faces of the math style sheet are taken', () => {
    const css =
      '.katex{font:normal 1.21em KaTeX_Main}@font-face{font-family:KaTeX_Main;src:url(data:font/woff2;base64,AA==) format("woff2")}' +
      '.katex .mord{color:red}@font-face {font-family:KaTeX_Math;font-style:italic;src:url(data:font/woff2;base64,AQ==) format("woff2")}';
    expect(fontFaceRules(css)).toBe(
      '@font-face{font-family:KaTeX_Main;src:url(data:font/woff2;base64,AA==) format("woff2")}\n' +
        '@font-face {font-family:KaTeX_Math;font-style:italic;src:url(data:font/woff2;base64,AQ==) format("woff2")}',
    );
    expect(fontFaceRules('.katex{}')).toBe('');
  });
});
