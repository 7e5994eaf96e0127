/**
 * The Markdown pipeline in the real web view: Mermaid lays diagrams out with the page's
 * own fonts and SVG engine, and KaTeX typesets math, neither of which a unit test sees.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

const DOCUMENT = [
  '# Diagrams and math',
  '',
  'Inline $E = mc^2$ and on its own:',
  '',
  '$$',
  '\\int_0^1 x^2\\,dx = \\frac{1}{3}',
  '$$',
  '',
  '```math',
  '\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}',
  '```',
  '',
  '```mermaid',
  'flowchart LR',
  '  A[Start] --> B{Choice}',
  '  B --> C[Done & dusted]',
  '```',
  '',
  '```mermaid',
  'classDiagram',
  '  class Shape {',
  '    <<interface>>',
  '    +area() double',
  '  }',
  '  Shape <|-- Circle',
  '```',
  '',
  '```mermaid',
  'flowchart LR',
  '  A --> ((( this is not a diagram',
  '```',
  '',
].join('\n');

interface Rendered {
  diagrams: { id: string; text: string; width: number }[];
  codeBlocks: { language: string; highlighted: boolean; text: string }[];
  inlineMath: number;
  displayMath: number;
  mathText: string[];
  mermaidErrorsLeftInPage: number;
  chainRanIn: string;
}

let editor: Editor;
beforeAll(async () => {
  editor = await startEditor();
});
afterAll(async () => {
  await editor?.close();
});

async function render(markdown: string, theme: string): Promise<Rendered> {
  return editor.browser.executeAsync(
    (text: string, mode: string, done: (result: Rendered) => void) => {
      const hooks = (window as any).__marluneTest;
      void hooks.loadExportModule().then(async (module: any) => {
        const host = document.createElement('div');
        host.innerHTML = await module.markdownToBodyHtml(text, mode);
        document.body.append(host);
        const result: Rendered = {
          diagrams: [...host.querySelectorAll('.mermaid > svg')].map((svg) => ({
            id: svg.id,
            text: svg.textContent ?? '',
            width: (svg as SVGSVGElement).getBoundingClientRect().width,
          })),
          codeBlocks: [...host.querySelectorAll('pre > code')].map((code) => ({
            language: code.className,
            highlighted: code.querySelector('[class^="hljs-"]') !== null,
            text: code.textContent ?? '',
          })),
          inlineMath: host.querySelectorAll('.katex:not(.katex-display .katex)').length,
          displayMath: host.querySelectorAll('.katex-display').length,
          mathText: [...host.querySelectorAll('.katex annotation')].map((a) => a.textContent ?? ''),
          mermaidErrorsLeftInPage: [
            ...document.querySelectorAll('[id^="dexport-mmd-"], [id^="iexport-mmd-"], [id^="export-mmd-"]'),
          ].filter((element) => !host.contains(element)).length,
          chainRanIn: module.markdownChainState(),
        };
        host.remove();
        done(result);
      });
    },
    markdown,
    theme,
  );
}

describe('rendering in the web view', () => {
  it('draws the diagrams and typesets the math; a broken diagram stays a code block', async () => {
    const rendered = await render(DOCUMENT, 'light');
    // Parsing and typesetting ran in the background worker; the diagrams in the page.
    expect(rendered.chainRanIn).toBe('worker');

    expect(rendered.diagrams).toHaveLength(2);
    expect(rendered.diagrams[0].text).toContain('Done & dusted');
    expect(rendered.diagrams[1].text).toMatch(/«interface»/);
    expect(rendered.diagrams[1].text).toContain('Circle');
    for (const diagram of rendered.diagrams) expect(diagram.width).toBeGreaterThan(50);

    const broken = rendered.codeBlocks.filter((block) => block.language.includes('language-mermaid'));
    expect(broken).toHaveLength(1);
    expect(broken[0].text).toContain('this is not a diagram');
    expect(broken[0].language).toContain('hljs');
    expect(rendered.mermaidErrorsLeftInPage).toBe(0);

    expect(rendered.inlineMath).toBe(1);
    expect(rendered.displayMath).toBe(2);
    expect(rendered.mathText.map((tex) => tex.trim())).toEqual([
      'E = mc^2',
      '\\int_0^1 x^2\\,dx = \\frac{1}{3}',
      '\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}',
    ]);
  });

  it('gives every drawing its own id, across renders and themes', async () => {
    const diagram = '```mermaid\nflowchart TD\n  X --> Y\n```\n';
    const first = await render(diagram + diagram, 'dark');
    const second = await render(diagram, 'light');
    const ids = [...first.diagrams, ...second.diagrams].map((d) => d.id);
    expect(ids).toHaveLength(3);
    expect(new Set(ids).size).toBe(3);
  });
});
