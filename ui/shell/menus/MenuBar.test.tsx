// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { MenuBar } from './MenuBar';
import type { Menu } from './menuModel';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

function menus(run = vi.fn(), disabledRun = vi.fn()): Menu[] {
  return [
    {
      id: 'file',
      label: 'File',
      entries: [
        { kind: 'item', id: 'save', label: 'Save', shortcut: 'Ctrl+S', run },
        { kind: 'separator' },
        { kind: 'item', id: 'pdf', label: 'Export PDF', disabled: true, run: disabledRun },
        { kind: 'submenu', id: 'recent', label: 'Open Recent', entries: [{ kind: 'item', id: 'r1', label: 'a.md', title: '/a.md', run }] },
      ],
    },
    {
      id: 'view',
      label: 'View',
      entries: [
        { kind: 'item', id: 'sidebar', label: 'Sidebar', checked: true, run },
        { kind: 'item', id: 'language:zh', label: '中文', checked: false, radio: true, run },
        { kind: 'item', id: 'language:en', label: 'English', checked: true, radio: true, run },
      ],
    },
  ];
}

const title = (id: string) => root.querySelector<HTMLElement>(`[data-menu="${id}"]`)!;
const openPanel = () => root.querySelector('.menubar > .menubar__menu > .menu');
const fire = (target: EventTarget, type: string) =>
  act(() => {
    target.dispatchEvent(new MouseEvent(type, { bubbles: type !== 'mouseenter' && type !== 'mouseleave', cancelable: true }));
  });

describe('MenuBar', () => {
  test('a click opens a menu and a second click closes it; hovering another title switches while open', () => {
    act(() => render(<MenuBar menus={menus()} />, root));
    fire(title('view'), 'mouseenter');
    expect(openPanel()).toBeNull();
    act(() => title('file').click());
    expect(openPanel()!.textContent).toContain('Save');
    fire(title('view'), 'mouseenter');
    expect(openPanel()!.textContent).toContain('Sidebar');
    expect(root.querySelector('[data-menu-id="sidebar"]')!.getAttribute('aria-checked')).toBe('true');
    const roles = [...root.querySelectorAll('[data-menu-id^="language:"]')].map((e) => [e.getAttribute('role'), e.getAttribute('aria-checked')]);
    expect(roles).toEqual([
      ['menuitemradio', 'false'],
      ['menuitemradio', 'true'],
    ]);
    expect(root.querySelector('[data-menu-id="sidebar"]')!.getAttribute('role')).toBe('menuitemcheckbox');
    act(() => title('view').click());
    expect(openPanel()).toBeNull();
  });

  test('an entry runs on mouse down and closes the menu; a disabled one does not run', () => {
    const run = vi.fn();
    const disabledRun = vi.fn();
    act(() => render(<MenuBar menus={menus(run, disabledRun)} />, root));
    act(() => title('file').click());
    fire(root.querySelector('[data-menu-id="pdf"]')!, 'mousedown');
    expect(disabledRun).not.toHaveBeenCalled();
    expect(openPanel()).not.toBeNull();
    const down = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    act(() => {
      root.querySelector('[data-menu-id="save"]')!.dispatchEvent(down);
    });
    expect(down.defaultPrevented).toBe(true);
    expect(run).toHaveBeenCalledTimes(1);
    expect(openPanel()).toBeNull();
  });

  test('a submenu opens while the pointer is over its row', () => {
    act(() => render(<MenuBar menus={menus()} />, root));
    act(() => title('file').click());
    const row = root.querySelector('[data-menu-id="recent"]')!;
    fire(row, 'mouseenter');
    expect(root.querySelector('[data-menu-id="r1"]')!.getAttribute('title')).toBe('/a.md');
    fire(row, 'mouseleave');
    expect(root.querySelector('[data-menu-id="r1"]')).toBeNull();
  });

  test('Escape and a press outside close the open menu', () => {
    act(() => render(<MenuBar menus={menus()} />, root));
    act(() => title('file').click());
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    act(() => {
      document.body.dispatchEvent(escape);
    });
    expect(escape.defaultPrevented).toBe(true);
    expect(openPanel()).toBeNull();
    act(() => title('file').click());
    fire(document.body, 'mousedown');
    expect(openPanel()).toBeNull();
  });
});
