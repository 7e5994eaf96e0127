// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';

import { cleanImage, safeHtmlFragment } from './safeHtml';

function html(source: string, filePath: string | null = null): string {
  const holder = document.createElement('div');
  holder.appendChild(safeHtmlFragment(source, filePath, (path) => `local://${path}`));
  return holder.innerHTML;
}

describe('safe HTML', () => {
  test.each([
    ['<script>alert(1)</script><p>kept</p>', '<p>kept</p>'],
    ['<img src=x onerror="alert(1)">', '<img loading="lazy" draggable="false">'],
    ['<a href="javascript:alert(1)" onclick="x()">link</a>', '<a class="cm-md-link" role="link" tabindex="0">link</a>'],
    ['<a href="https://ok.example/">link</a>', '<a class="cm-md-link" data-html-href="https://ok.example/" role="link" tabindex="0">link</a>'],
    ['<iframe src="https://x"></iframe><style>*{}</style>text', 'text'],
    ['<custom-el title="t"><b>in</b></custom-el>', '<b>in</b>'],
    ['<details open><summary>S</summary>body</details>', '<details open=""><summary>S</summary>body</details>'],
    ['<!-- comment --><em style="color:red">e</em>', '<em>e</em>'],
    ['<svg><script>alert(1)</script></svg><math></math>', ''],
  ])('%j', (source, expected) => {
    expect(html(source)).toBe(expected);
  });

  test('table cells keep only spans and alignments of the allowed forms', () => {
    const holder = document.createElement('div');
    holder.appendChild(safeHtmlFragment('<table><tr><td colspan="2" rowspan="x" align="middle" class="c">c</td><th align="right">h</th></tr></table>', null, () => ''));
    expect(holder.querySelector('td')!.outerHTML).toBe('<td colspan="2">c</td>');
    expect(holder.querySelector('th')!.outerHTML).toBe('<th align="right">h</th>');
  });

  test('images: web sources kept, refused schemes dropped, local files only in a saved document', async () => {
    const src = (raw: string, filePath: string | null) => cleanImage(raw, filePath, (path) => `local://${path}`)?.getAttribute('src') ?? null;
    expect(src('<img src="https://a.b/p.png" width="20" height="9999x">', null)).toBe('https://a.b/p.png');
    expect(src('<img src="javascript:alert(1)">', '/d/doc.md')).toBeNull();
    expect(src('<img src="data:image/png;base64,AA">', '/d/doc.md')).toBeNull();
    expect(src('<img src="pic.png">', null)).toBeNull();
    const local = cleanImage('<img src="pic.png">', '/d/doc.md', (path) => `local://${path}`)!;
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(local.getAttribute('src')).toBe('local:///d/pic.png');
    expect(cleanImage('<img src="a" width="20" height="9999x">', null, () => '')!.outerHTML).toBe('<img width="20" loading="lazy" draggable="false">');
  });
});
