import { describe, expect, it, vi } from 'vitest';
import { decodeBasicEntities, renderMermaidBlocks } from './mermaidBlocks';
import type { MermaidLibrary, MermaidLoader } from './mermaidLoader';

describe('decodeBasicEntities', () => {
  it.each([
    ['A &#x26; B', 'A & B'],
    ['&#x3C;&#x3C;interface>>', '<<interface>>'],
    ['&amp; &lt; &gt; &quot; &#x27; &#39;', '& < > " \' \''],
    ['a --&gt; b', 'a --> b'],
    // Decoding is one pass: a decoded ampersand never starts a new reference.
    ['&#x26;lt;', '&lt;'],
    ['&amp;amp;', '&amp;'],
    // Every other reference stays as written.
    ['&#x3c; &#60; &#x3E; &nbsp; &copy; &#x22;', '&#x3c; &#60; &#x3E; &nbsp; &copy; &#x22;'],
    ['plain text', 'plain text'],
  ])('%j becomes %j', (input, expected) => {
    expect(decodeBasicEntities(input)).toBe(expected);
  });
});

function fakeMermaid(render: MermaidLibrary['render']) {
  const library: MermaidLibrary = { initialize: vi.fn(), render: vi.fn(render) };
  const load = vi.fn<MermaidLoader>(async () => library);
  return { library, load };
}

const block = (code: string, classes = 'hljs language-mermaid') =>
  `<pre><code class="${classes}">${code}</code></pre>`;

describe('renderMermaidBlocks', () => {
  it('returns HTML without diagrams unchanged and never loads Mermaid', async () => {
    const { load } = fakeMermaid(async () => ({ svg: '<svg></svg>' }));
    const html = `<p>x</p>${block('a', 'hljs language-js')}`;
    expect(await renderMermaidBlocks(html, 'light', load)).toBe(html);
    expect(load).not.toHaveBeenCalled();
  });

  it('replaces each block by its own render, identical blocks included', async () => {
    const { load, library } = fakeMermaid(async (id) => ({ svg: `<svg id="${id}"></svg>` }));
    const same = block('graph TD\nA--&gt;B\n');
    const html = `<h1>t</h1>\n${same}\n<p>mid</p>\n${same}`;
    const out = await renderMermaidBlocks(html, 'light', load);
    const ids = [...out.matchAll(/<div class="mermaid"><svg id="export-mmd-(\d+)"><\/svg><\/div>/g)].map((m) => Number(m[1]));
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0] + 1);
    expect(out).toBe(
      `<h1>t</h1>\n<div class="mermaid"><svg id="export-mmd-${ids[0]}"></svg></div>\n<p>mid</p>\n<div class="mermaid"><svg id="export-mmd-${ids[1]}"></svg></div>`,
    );
    expect(vi.mocked(library.render).mock.calls.map((call) => call[1])).toEqual(['graph TD\nA-->B\n', 'graph TD\nA-->B\n']);
  });

  it('keeps a failed block and still renders the others; the failure uses up an id', async () => {
    const { load } = fakeMermaid(async (id, text) => {
      if (text.startsWith('bad')) throw new Error('Parse error');
      return { svg: `<svg id="${id}"></svg>` };
    });
    const bad = block('bad diagram');
    const html = `${block('graph A')}${bad}${block('graph B')}`;
    const out = await renderMermaidBlocks(html, 'light', load);
    const ids = [...out.matchAll(/export-mmd-(\d+)/g)].map((m) => Number(m[1]));
    expect(out).toContain(bad);
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0] + 2);
  });

  it('finds blocks whatever other classes the code element has, in any letter case', async () => {
    const { load } = fakeMermaid(async () => ({ svg: '<svg/>' }));
    const html = `${block('a', 'language-mermaid')}${'<PRE><CODE class="x language-mermaid y">b</CODE></PRE>'}`;
    expect(await renderMermaidBlocks(html, 'light', load)).toBe('<div class="mermaid"><svg/></div><div class="mermaid"><svg/></div>');
  });

  it('inserts the SVG literally, without replacement patterns', async () => {
    const { load } = fakeMermaid(async () => ({ svg: "<svg><text>$& $' $1</text></svg>" }));
    expect(await renderMermaidBlocks(block('x'), 'light', load)).toBe(
      "<div class=\"mermaid\"><svg><text>$& $' $1</text></svg></div>",
    );
  });

  it.each([
    ['dark', 'dark'],
    ['light', 'neutral'],
    ['night', 'neutral'],
  ])('uses Mermaid theme for a %s caller: %s', async (theme, expected) => {
    const { load } = fakeMermaid(async () => ({ svg: '<svg/>' }));
    await renderMermaidBlocks(block('x'), theme, load);
    expect(load).toHaveBeenCalledWith(expected);
  });

  it('rejects when the library cannot be loaded', async () => {
    const load = vi.fn<MermaidLoader>(async () => {
      throw new Error('chunk failed');
    });
    await expect(renderMermaidBlocks(block('x'), 'light', load)).rejects.toThrow('chunk failed');
  });

  it('numbers the first diagram since start-up 1', async () => {
    vi.resetModules();
    const fresh = await import('./mermaidBlocks');
    const { load } = fakeMermaid(async (id) => ({ svg: `<svg id="${id}"/>` }));
    expect(await fresh.renderMermaidBlocks(block('x'), 'light', load)).toBe('<div class="mermaid"><svg id="export-mmd-1"/></div>');
    expect(await fresh.renderMermaidBlocks(block('x'), 'light', load)).toBe('<div class="mermaid"><svg id="export-mmd-2"/></div>');
  });
});
