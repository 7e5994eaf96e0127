import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { BASE_EXPORT_CSS, DARK_EXPORT_CSS } from './exportStyles';
import { exportThemeCss } from './exportThemes';
import { createMathStylesheets } from './mathStylesheet';

const mermaidThemes = vi.hoisted(() => [] as string[]);
vi.mock('./mermaidLoader', () => ({
  loadMermaid: async (theme: string) => {
    mermaidThemes.push(theme);
    return { initialize: () => undefined, render: async (id: string) => ({ svg: `<svg id="${id}"></svg>` }) };
  },
}));

const { effectiveExportMode, exportTitle, markdownToHtml } = await import('./exportDocument');

const sheets = { shipped: async () => '/*shipped*/', embedded: async () => '/*embedded*/' };
const PNG = 'data:image/png;base64,UE5H';

beforeEach(() => {
  mermaidThemes.length = 0;
});

describe('markdownToHtml', () => {
  it('writes the document line by line', async () => {
    const html = await markdownToHtml('# Hi', {
      colorTheme: 'light',
      language: 'en',
      documentPath: '/home/u/Notes.md',
      markdownTheme: 'github',
      mathStylesheets: sheets,
    });
    expect(html.split('\n').slice(0, 7)).toEqual([
      '<!DOCTYPE html>',
      '<html lang="en">',
      '<head>',
      '  <meta charset="UTF-8" />',
      '  <meta name="viewport" content="width=device-width, initial-scale=1.0" />',
      `  <meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src 'self' data: https: http:; style-src 'unsafe-inline'; font-src data:;" />`,
      '  <title>Notes.md</title>',
    ]);
    expect(html).toContain('\n  <style>/*shipped*/</style>\n');
    expect(html).toContain(`\n  <style>${BASE_EXPORT_CSS}${exportThemeCss('github', 'light')}</style>\n</head>\n<body>\n<h1>Hi</h1>\n</body>\n</html>`);
    expect(html.endsWith('</html>')).toBe(true);
  });

  it.each([
    ['zh', 'zh-CN'],
    ['en', 'en'],
    [undefined, 'zh-CN'],
  ])('writes lang for interface language %s as %s', async (language, lang) => {
    const html = await markdownToHtml('', { colorTheme: 'light', language, mathStylesheets: sheets });
    expect(html.split('\n')[1]).toBe(`<html lang="${lang}">`);
  });

  it.each([
    ['---\nlang: fr\n---\n# Bonjour', 'zh', 'fr'],
    ['---\ntitle: Notes\nlang: "de-AT"\n---\n', 'en', 'de-AT'],
    ['---\nlang: x-klingon\n---\n', 'en', 'x-klingon'],
    ['---\nlang: en" onload="alert(1)\n---\n', 'zh', 'zh-CN'],
    ['---\nlang: <b>\n---\n', 'en', 'en'],
    ['---\nlang: zh_CN\n---\n', 'en', 'en'],
    ['---\nlang: a\n---\n', 'en', 'en'],
    ['---\ntitle: no language\n---\n', 'en', 'en'],
    ['Text\n\nlang: fr\n', 'zh', 'zh-CN'],
  ])('exports %j under the %s interface with lang %s', async (markdown, language, lang) => {
    const html = await markdownToHtml(markdown, { colorTheme: 'light', language, mathStylesheets: sheets });
    expect(html.split('\n')[1]).toBe(`<html lang="${lang}">`);
  });

  it.each([
    ['/home/u/Notes.md', 'Notes.md'],
    ['C:\\Users\\u\\Notes.md', 'Notes.md'],
    ['/home/u/R&D <draft> "v2".md', 'R&amp;D &lt;draft&gt; &quot;v2&quot;.md'],
    [null, 'Marlune'],
  ])('titles %s as %s', async (documentPath, title) => {
    const html = await markdownToHtml('', { colorTheme: 'light', documentPath, mathStylesheets: sheets });
    expect(html).toContain(`\n  <title>${title}</title>\n`);
  });

  it.each([
    ['github', 'light', 'light'],
    ['github', 'dark', 'dark'],
    ['night', 'light', 'dark'],
    ['sepia', 'dark', 'dark'],
  ] as const)('exports %s under a %s interface as %s', async (markdownTheme, colorTheme, mode) => {
    expect(effectiveExportMode(markdownTheme, colorTheme)).toBe(mode);
    const html = await markdownToHtml('```mermaid\ngraph TD\nA-->B\n```', { colorTheme, markdownTheme, mathStylesheets: sheets });
    const documentCss = BASE_EXPORT_CSS + (mode === 'dark' ? DARK_EXPORT_CSS : '') + exportThemeCss(markdownTheme, mode);
    expect(html).toContain(`<style>${documentCss}</style>`);
    expect(mermaidThemes).toEqual([mode === 'dark' ? 'dark' : 'neutral']);
  });

  it('uses github when no Markdown theme is given', async () => {
    const html = await markdownToHtml('', { colorTheme: 'light', mathStylesheets: sheets });
    expect(html).toContain(exportThemeCss('github', 'light'));
  });

  it('embeds images and fonts only when asked', async () => {
    const options = {
      colorTheme: 'light' as const,
      documentPath: '/home/u/doc.md',
      images: new Map([['.marlune-assets/p.png', PNG]]),
      readLocalImage: async () => PNG,
      mathStylesheets: sheets,
    };
    const markdown = '![p](.marlune-assets/p.png) ![d](disk.png)';
    const plain = await markdownToHtml(markdown, options);
    expect(plain).toContain('<style>/*shipped*/</style>');
    expect(plain).toContain('<img src=".marlune-assets/p.png" alt="p"> <img src="disk.png" alt="d">');
    const embedded = await markdownToHtml(markdown, { ...options, embed: true });
    expect(embedded).toContain('<style>/*embedded*/</style>');
    expect(embedded).toContain(`<img src="${PNG}" alt="p"> <img src="${PNG}" alt="d">`);
  });

  it('leaves relative images of an unsaved document unless they are pending', async () => {
    const read = vi.fn(async () => PNG);
    const html = await markdownToHtml('![a](a.png) ![b](.marlune-assets/b.png)', {
      colorTheme: 'light',
      embed: true,
      images: { '.marlune-assets/b.png': PNG },
      readLocalImage: read,
      mathStylesheets: sheets,
    });
    expect(html).toContain(`<img src="a.png" alt="a"> <img src="${PNG}" alt="b">`);
    expect(read).not.toHaveBeenCalled();
  });

  it('keeps no reference to the asset files when every font could be fetched', async () => {
    const katexDist = dirname(createRequire(import.meta.url).resolve('katex/dist/katex.min.css'));
    const mathStylesheets = createMathStylesheets(
      () => readFile(join(katexDist, 'katex.min.css'), 'utf8'),
      async (url) => new Response(await readFile(join(katexDist, url))),
    );
    const html = await markdownToHtml('$x^2$', { colorTheme: 'light', embed: true, mathStylesheets });
    expect(html).toContain('class="katex"');
    expect(html).not.toMatch(/url\((?!data:)/);
    expect(html).not.toContain('fonts/KaTeX');
  });
});

describe('exportTitle', () => {
  it.each([
    ['/a/b/c.markdown', 'c.markdown'],
    ['c.md', 'c.md'],
    ['', 'Marlune'],
    [undefined, 'Marlune'],
  ])('of %j is %j', (path, title) => {
    expect(exportTitle(path)).toBe(title);
  });
});
