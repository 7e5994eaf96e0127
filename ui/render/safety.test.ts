/**
 * Hostile documents through the export pipeline and the export document:
 * the output, parsed as a browser parses it, holds no script-capable
 * element, no event handler and no URL with a refused scheme.
 */
import { describe, expect, it, vi } from 'vitest';
import type { Element } from 'hast';
import { elementsOf, parseDocument, parseFragment } from './testing/html';
import { effectiveScheme, findHazards } from './testing/hazards';
import { HOSTILE_CORPUS } from './testing/hostileCorpus';

// Diagrams fail to render here, so mermaid blocks take the code-block path.
vi.mock('./mermaidLoader', () => ({
  loadMermaid: async () => ({
    initialize: () => undefined,
    render: async () => {
      throw new Error('no diagrams in this test');
    },
  }),
}));

const { markdownToBodyHtml } = await import('./markdownPipeline');
const { markdownToHtml } = await import('./exportDocument');

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const mathStylesheets = { shipped: async () => '.katex{}', embedded: async () => '.katex{}' };

describe('the hazard check itself', () => {
  it.each([
    ['<script>alert(1)</script>', '<script> element'],
    ['<img src="x" onerror="alert(1)">', 'onError handler on <img>'],
    ['<a href=" java\tscript:alert(1)">x</a>', 'javascript: URL in href of <a>'],
    ['<img src="data:image/svg+xml,x">', 'data: URL in src of <img>'],
    ['<svg><a xlink:href="javascript:x"></a></svg>', 'javascript: URL in xLinkHref of <a>'],
    ['<p style="color:red">x</p>', 'style attribute on <p>: color:red'],
  ])('notices %j', (html, hazard) => {
    expect(findHazards(parseFragment(html))).toContain(hazard);
  });

  it.each([
    [' javascript:x', 'javascript'],
    ['\u0001java\nscript:x', 'javascript'],
    ['JAVASCRIPT:x', 'javascript'],
    ['a/b:c', undefined],
    ['#frag', undefined],
  ])('reads the scheme of %j as %s', (url, scheme) => {
    expect(effectiveScheme(url)).toBe(scheme);
  });
});

describe('hostile documents', () => {
  it('form a corpus of more than a hundred cases', () => {
    expect(HOSTILE_CORPUS.length).toBeGreaterThan(100);
    expect(new Set(HOSTILE_CORPUS.map(([name]) => name)).size).toBe(HOSTILE_CORPUS.length);
  });

  it.each(HOSTILE_CORPUS)('body of %s is harmless', async (_name, markdown) => {
    const html = await markdownToBodyHtml(markdown);
    expect(findHazards(parseFragment(html))).toEqual([]);
  });

  it.each(HOSTILE_CORPUS)('export document of %s is harmless', async (_name, markdown) => {
    const html = await markdownToHtml(markdown, {
      colorTheme: 'light',
      documentPath: '/home/u/notes/evil.md',
      embed: true,
      images: new Map([['x.png', PNG]]),
      readLocalImage: async () => PNG,
      mathStylesheets,
    });
    const tree = parseDocument(html);
    const elements = elementsOf(tree);
    const head = elements.find((element) => element.tagName === 'head') as Element;
    const body = elements.find((element) => element.tagName === 'body') as Element;

    expect(elementsOf(head).map((element) => element.tagName)).toEqual(['head', 'meta', 'meta', 'meta', 'title', 'style', 'style']);
    expect(findHazards({ type: 'root', children: [body] }, { allowEmbeddedImages: true })).toEqual([]);
  });
});
