// @vitest-environment happy-dom
import { afterEach, describe, expect, test } from 'vitest';

import { mountEditor, pressKey, unmountAll } from '../testing/editorHarness';

afterEach(unmountAll);

const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(null)));

/** The element, once the preview has built it (the first parse may finish after mounting). */
async function built(host: HTMLElement, selector: string): Promise<HTMLElement> {
  for (let i = 0; i < 100 && !host.querySelector(selector); i++) await new Promise((resolve) => setTimeout(resolve, 20));
  return block(host, selector);
}

function block(host: HTMLElement, selector: string): HTMLElement {
  const element = host.querySelector<HTMLElement>(selector);
  if (!element) throw new Error(`no ${selector} in ${host.innerHTML}`);
  return element;
}

describe('preview blocks', () => {
  test('a code block shows numbered lines and writes an edit of its source back once per frame', async () => {
    const { view, host } = mountEditor('Intro\n\n```js\nlet a = 1;\nlet b;\n```\n', { mode: 'preview' });
    const widget = await built(host, '.md-codeblock-widget');
    expect(block(widget, '.md-codeblock-gutter').textContent).toBe('1\n2');
    expect(widget.getAttribute('data-block-len')).toBe(String('```js\nlet a = 1;\nlet b;\n```'.length));
    const code = block(widget, 'code');
    code.textContent = 'let a = 2;';
    code.dispatchEvent(new Event('input', { bubbles: true }));
    code.textContent = 'let a = 3;';
    code.dispatchEvent(new Event('input', { bubbles: true }));
    expect(view.state.doc.toString()).toContain('let a = 1;');
    await frame();
    await frame();
    expect(view.state.doc.toString()).toBe('Intro\n\n```js\nlet a = 3;\n```\n');
    // The block kept its element: the rebuilt widget equals in kind and updates in place.
    expect(host.querySelector('.md-codeblock-widget')).toBe(widget);
  });

  test('undo inside a code block restores the previous code and keeps the caret in the block', async () => {
    const { view, host } = mountEditor('Intro\n\n```js\nlet a;\n```\n', { mode: 'preview' });
    const code = block(await built(host, '.md-codeblock-widget'), 'code');
    code.focus();
    code.textContent = 'let b;';
    code.dispatchEvent(new Event('input', { bubbles: true }));
    await frame();
    expect(view.state.doc.toString()).toBe('Intro\n\n```js\nlet b;\n```\n');
    code.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true, cancelable: true }));
    expect(view.state.doc.toString()).toBe('Intro\n\n```js\nlet a;\n```\n');
    await frame();
    await frame();
    const now = block(host, '.md-codeblock-widget code');
    expect(now.textContent).toBe('let a;');
    expect(document.activeElement).toBe(now);
  });

  test('Backspace in an emptied math block deletes the block with its line break', async () => {
    const { view, host } = mountEditor('$$\n$$\nafter|', { mode: 'preview', locale: 'en' });
    const widget = await built(host, '.md-math-block');
    expect(block(widget, '.md-math-render').textContent).toBe('Empty formula');
    const source = block(widget, '.md-block-source');
    source.textContent = '';
    source.dispatchEvent(new KeyboardEvent('keydown', { key: 'Backspace', bubbles: true, cancelable: true }));
    expect(view.state.doc.toString()).toBe('after');
  });

  test('ArrowDown on the line above a block enters its source', async () => {
    const { view, host } = mountEditor('abo|ve\n$$\nx\n$$', { mode: 'preview' });
    await built(host, '.md-math-block');
    expect(pressKey(view, { key: 'ArrowDown' })).toBe(true);
    const widget = block(host, '.md-math-block');
    expect(widget.classList.contains('md-block--editing')).toBe(true);
    expect(document.activeElement).toBe(block(widget, '.md-block-source'));
  });

  test('an HTML block shows its safe preview and the front matter its source', async () => {
    const { host } = mountEditor('---\ntitle: T\n---\n\n<div onclick="x()"><b>bold</b><script>s()</script></div>\n', { mode: 'preview' });
    expect((await built(host, '.md-frontmatter-source')).textContent).toBe('title: T');
    expect((await built(host, '.md-html-preview')).innerHTML).toBe('<div><b>bold</b></div>');
  });

  test('a mermaid block with a syntax error or no text says so', async () => {
    const { renderDiagram } = await import('./diagramBlock');
    const area = document.createElement('div');
    document.body.appendChild(area);
    const t = (key: string, params?: Record<string, string | number>) => `${key}:${params?.message ?? ''}`;
    const failing = async () => ({ initialize() {}, render: async () => Promise.reject(new Error('Parse error on line 1')) });
    await renderDiagram(area, 'graph ((', t, failing);
    expect(area.textContent).toBe('editor.mermaid.error:Parse error on line 1');
    expect(area.classList.contains('md-mermaid-error')).toBe(true);
    await renderDiagram(area, '  \n', t, failing);
    expect(area.textContent).toBe('editor.mermaid.empty:');
  });

  test('a details element spread over blocks is one HTML block', async () => {
    const text = 'Intro\n\n<details>\n<summary>More</summary>\n\nBody with **bold**.\n\n</details>\n\nAfter.\n';
    const { host } = mountEditor(text, { mode: 'preview' });
    const widget = await built(host, '.md-html-widget');
    expect(host.querySelectorAll('.md-html-widget').length).toBe(1);
    expect(block(widget, '.md-html-preview summary').textContent).toBe('More');
    expect(block(widget, '.md-html-preview').textContent).toContain('Body with');
  });

  test.each([
    ['keeps the old title, quoted', '![old](pic.png "A title")', { alt: 'New', path: '  img/b.png ' }, '![New](img/b.png "A title")'],
    ['quotes a title read from parentheses', "![old](pic.png ('say \"hi\"'))", { alt: 'x', path: 'c.png' }, null],
    ['changes nothing without a path', '![old](pic.png)', { alt: 'New', path: '   ' }, '![old](pic.png)'],
    ['changes nothing when cancelled', '![old](pic.png)', null, '![old](pic.png)'],
  ])('double-clicking an image block opens the image dialog: %s', async (_case, line, answer, expected) => {
    const asked: [string, string][] = [];
    const { view, host } = mountEditor(`Intro\n\n${line}\n\nEnd\n`, {
      mode: 'preview',
      services: {
        isMac: false,
        showContextMenu: () => {},
        pickImage: async (alt: string, path?: string) => {
          asked.push([alt, path ?? '']);
          return answer;
        },
      } as never,
    });
    const wrapper = await built(host, '.md-image-block');
    wrapper.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    for (let i = 0; i < 20 && asked.length === 0; i++) await frame();
    await frame();
    expect(asked).toEqual([['old', 'pic.png']]);
    const text = view.state.doc.toString();
    if (expected === null) expect(text).toContain('![x](c.png "\'say \\"hi\\"\'")');
    else expect(text).toBe(`Intro\n\n${expected}\n\nEnd\n`);
  });
});
