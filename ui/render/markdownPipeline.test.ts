import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { MermaidLibrary } from './mermaidLoader';
import { elementsOf, parseFragment } from './testing/html';

// Mermaid needs a real page; the pipeline's part is handing it the code and
// splicing in what it returns, which a stand-in shows just as well.
const mermaid = vi.hoisted(() => ({
  themes: [] as string[],
  sources: [] as string[],
}));
vi.mock('./mermaidLoader', () => ({
  loadMermaid: async (theme: string): Promise<MermaidLibrary> => {
    mermaid.themes.push(theme);
    return {
      initialize: () => undefined,
      render: async (id: string, text: string) => {
        if (text.includes('INVALID')) throw new Error('Parse error');
        mermaid.sources.push(text);
        return { svg: `<svg id="${id}"><g></g></svg>` };
      },
    };
  },
}));

const { markdownToBodyHtml } = await import('./markdownPipeline');

function classesOf(html: string, tag: string): string[][] {
  return elementsOf(parseFragment(html))
    .filter((element) => element.tagName === tag)
    .map((element) => (element.properties.className as string[] | undefined) ?? []);
}

beforeEach(() => {
  mermaid.themes.length = 0;
  mermaid.sources.length = 0;
});

describe('markdownToBodyHtml', () => {
  it('turns an empty document into an empty string', async () => {
    expect(await markdownToBodyHtml('')).toBe('');
  });

  it('leaves no trace of a YAML front-matter block', async () => {
    const html = await markdownToBodyHtml('---\ntitle: Secret title\ntags: [a]\n---\n\n# Body\n');
    expect(html).toBe('<h1>Body</h1>');
  });

  it('typesets inline math inside a sentence', async () => {
    const html = await markdownToBodyHtml('Euler: $e^{i\\pi}+1=0$ holds.');
    const tree = parseFragment(html);
    const katex = elementsOf(tree).filter((e) => (e.properties.className as string[] | undefined)?.includes('katex'));
    expect(katex).toHaveLength(1);
    expect(html).not.toContain('katex-display');
    expect(html).toMatch(/^<p>Euler: <span class="katex">/);
  });

  it.each([
    ['double-dollar lines', '$$\n\\sum_{i=1}^n i\n$$'],
    ['a fenced math block', '```math\n\\sum_{i=1}^n i\n```'],
  ])('typesets %s as display math', async (_name, markdown) => {
    const html = await markdownToBodyHtml(markdown);
    expect(html).toMatch(/^<span class="katex-display"><span class="katex">/);
    expect(html).not.toContain('<pre');
    expect(html).toContain('<annotation encoding="application/x-tex">\\sum_{i=1}^n i');
  });

  it('falls back to an error rendering for math KaTeX rejects, without failing', async () => {
    const html = await markdownToBodyHtml('$\\frac{1}{$ and $\\undefinedmacro$');
    expect(html).toContain('<p>');
    expect(html).toMatch(/katex-error|color:#cc0000/);
  });

  it('leaves a fenced block without info string unhighlighted', async () => {
    const html = await markdownToBodyHtml('```\nsudo rm -rf /\n```');
    expect(html).toBe('<pre><code>sudo rm -rf /\n</code></pre>');
  });

  it('keeps the text and hljs class of a block in an unregistered language', async () => {
    const html = await markdownToBodyHtml('```brainfuck\n+[-->-[>>+>-----<<]<--<---]>-.\n```');
    expect(html).toBe('<pre><code class="hljs language-brainfuck">+[-->-[>>+>-----&#x3C;&#x3C;]&#x3C;--&#x3C;---]>-.\n</code></pre>');
  });

  it('removes a raw script element without a trace', async () => {
    const html = await markdownToBodyHtml('before\n\n<script>alert("x")</script>\n\nafter');
    expect(html).toBe('<p>before</p>\n\n<p>after</p>');
  });

  it('marks text in the sanitised tree, not inside code', async () => {
    const html = await markdownToBodyHtml('==hot== and `==cold==`\n\n```\n==cold==\n```');
    expect(html).toBe('<p><mark>hot</mark> and <code>==cold==</code></p>\n<pre><code>==cold==\n</code></pre>');
  });

  it('marks text inside raw HTML the schema kept', async () => {
    const html = await markdownToBodyHtml('<div>a ==b== c</div>');
    expect(html).toBe('<div>a <mark>b</mark> c</div>');
  });
});

describe('diagrams in the pipeline', () => {
  it('renders a valid diagram and keeps an invalid one as a highlighted block', async () => {
    const html = await markdownToBodyHtml('```mermaid\ngraph TD\n  A --> B\n```\n\n```mermaid\nINVALID\n```');
    expect(html).toMatch(/^<div class="mermaid"><svg id="export-mmd-\d+"><g><\/g><\/svg><\/div>/);
    expect(html).toContain('<pre><code class="hljs language-mermaid">INVALID\n</code></pre>');
  });

  it('hands Mermaid the ampersand and angle brackets as written', async () => {
    await markdownToBodyHtml(
      '```mermaid\ngraph LR\n  A & B --> C\n```\n\n```mermaid\nclassDiagram\n  class Shape{\n    <<interface>>\n  }\n```',
    );
    expect(mermaid.sources).toEqual(['graph LR\n  A & B --> C\n', 'classDiagram\n  class Shape{\n    <<interface>>\n  }\n']);
  });

  it.each([
    ['dark', 'dark'],
    ['light', 'neutral'],
    ['sepia', 'neutral'],
  ])('draws diagrams of a %s document with the %s theme', async (theme, mermaidTheme) => {
    await markdownToBodyHtml('```mermaid\ngraph TD\nA-->B\n```', theme);
    expect(mermaid.themes).toEqual([mermaidTheme]);
  });

  it('does not load Mermaid for a document without diagrams', async () => {
    await markdownToBodyHtml('# Plain\n\n```js\nlet mermaid = 1;\n```');
    expect(mermaid.themes).toEqual([]);
  });

  it('numbers the diagrams of a second export above those of the first', async () => {
    const idsOf = (html: string) => [...html.matchAll(/export-mmd-(\d+)/g)].map((m) => Number(m[1]));
    const doc = '```mermaid\ngraph TD\nA-->B\n```\n\n```mermaid\ngraph TD\nA-->B\n```';
    const first = idsOf(await markdownToBodyHtml(doc));
    const second = idsOf(await markdownToBodyHtml(doc));
    expect(first).toHaveLength(2);
    expect(first[1]).toBe(first[0] + 1);
    expect(Math.min(...second)).toBeGreaterThan(Math.max(...first));
  });
});

describe('code highlighting', () => {
  it('puts hljs first and keeps the language class', async () => {
    const html = await markdownToBodyHtml('```js\nconst a = 1;\n```');
    expect(classesOf(html, 'code')).toEqual([['hljs', 'language-js']]);
    expect(html).toContain('<span class="hljs-keyword">const</span>');
  });
});
