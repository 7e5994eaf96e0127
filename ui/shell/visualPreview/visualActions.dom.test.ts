// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { TOAST_EVENT } from '../frame/toastService';
import { attachVisualActions } from './visualActions';

interface Call {
  kind: 'invoke' | 'shell';
  name: string;
  args?: Record<string, unknown>;
}

let calls: Call[];
let toasts: Array<{ message: string; kind?: string }>;
let settle: (() => void) | null;

function onToast(event: Event) {
  toasts.push((event as CustomEvent).detail);
}

beforeEach(() => {
  calls = [];
  toasts = [];
  settle = null;
  // The desktop program's bridge, recording what the toolbar asks of it; a clipboard write
  // waits until the test lets it finish.
  window.__marlune = {
    invoke: async (name, args) => {
      calls.push({ kind: 'invoke', name, args });
      return null;
    },
    shell: (name, args) => {
      calls.push({ kind: 'shell', name, args });
      return new Promise((done) => (settle = () => done(null)));
    },
    listen: () => () => {},
  };
  window.addEventListener(TOAST_EVENT, onToast);
  document.documentElement.lang = 'en';
  document.documentElement.setAttribute('data-theme', 'dark');
});

afterEach(() => {
  window.removeEventListener(TOAST_EVENT, onToast);
  delete window.__marlune;
  document.body.replaceChildren();
});

const DIAGRAM_SVG = '<svg viewBox="0 0 320 180" width="100%"><rect width="320" height="180"/></svg>';

function diagram(ready: 'true' | 'false', content = DIAGRAM_SVG, source = 'graph TD\n  A-->B\n\n') {
  const host = document.createElement('div');
  const area = document.createElement('div');
  area.setAttribute('data-visual-ready', ready);
  area.innerHTML = content;
  host.appendChild(area);
  document.body.appendChild(host);
  attachVisualActions(host, area, () => source, 'mermaid');
  return { host, area, button: (action: string) => host.querySelector<HTMLButtonElement>(`[data-visual-action="${action}"]`)! };
}

const settled = () => new Promise((done) => setTimeout(done, 0));

describe('the visual actions toolbar', () => {
  test('carries three buttons whose titles are their texts, in the page language', () => {
    const { host } = diagram('true');
    const buttons = [...host.querySelectorAll<HTMLButtonElement>('.md-visual-actions button')];
    expect(buttons.map((b) => [b.textContent, b.title])).toEqual([
      ['Enlarge', 'Enlarge'],
      ['Copy image', 'Copy image'],
      ['Copy Markdown', 'Copy Markdown'],
    ]);
    expect(host.classList.contains('md-visual-actions-host')).toBe(true);
    expect(host.querySelector('.md-visual-actions')!.getAttribute('contenteditable')).toBe('false');
  });

  test('a formula offers Copy LaTeX and an inline one is named for assistive technology', () => {
    const host = document.createElement('span');
    const area = document.createElement('span');
    area.innerHTML = '<span class="katex">x</span>';
    host.appendChild(area);
    document.documentElement.lang = 'zh-CN';
    attachVisualActions(host, area, () => 'x^2', 'math', true);
    expect([...host.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['放大查看', '复制图片', '复制 LaTeX']);
    expect(host.classList.contains('md-visual-inline-host')).toBe(true);
    expect(host.getAttribute('aria-label')).toBe('图表与公式预览');
  });

  test('Enlarge asks the host for a preview window with the source, language and theme', async () => {
    const { button } = diagram('true');
    button('enlarge').click();
    await settled();
    expect(calls).toEqual([
      {
        kind: 'invoke',
        name: 'open_visual_preview',
        args: { data: { kind: 'mermaid', source: 'graph TD\n  A-->B\n\n', locale: 'en', theme: 'dark' } },
      },
    ]);
    expect(toasts).toEqual([]);
  });

  test.each([
    ['still rendering', 'false', DIAGRAM_SVG, 'Wait for rendering to finish and try again'],
    ['rendered as an error', 'true', 'Mermaid rendering failed: x', 'Could not complete the action. Check the rendering and try again.'],
  ])('Enlarge on a diagram %s opens nothing and says why', async (_, ready, content, message) => {
    const { button } = diagram(ready as 'true' | 'false', content);
    button('enlarge').click();
    await settled();
    expect(calls).toEqual([]);
    expect(toasts).toEqual([{ message, kind: 'error' }]);
  });

  test('Copy Markdown writes the fence and all buttons stay disabled until it is done', async () => {
    const { host, button } = diagram('true');
    button('copySource').click();
    await settled();
    expect(calls).toEqual([{ kind: 'shell', name: 'clipboard_write_text', args: { text: '```mermaid\ngraph TD\n  A-->B\n```' } }]);
    const states = () => [...host.querySelectorAll('button')].map((b) => b.disabled);
    expect(states()).toEqual([true, true, true]);
    settle!();
    await settled();
    expect(states()).toEqual([false, false, false]);
    expect(toasts).toEqual([{ message: 'Copied', kind: 'success' }]);
  });

  test('presses, keys and context menus on the toolbar do not reach the block', () => {
    const { host } = diagram('true');
    const reached = vi.fn();
    for (const type of ['mousedown', 'contextmenu', 'keydown']) host.addEventListener(type, reached);
    const bar = host.querySelector('.md-visual-actions')!;
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    bar.dispatchEvent(press);
    bar.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    bar.querySelector('button')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(reached).not.toHaveBeenCalled();
    expect(press.defaultPrevented).toBe(true);
  });
});
