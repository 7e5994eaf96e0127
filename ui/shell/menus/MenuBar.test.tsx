// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { MenuBar } from './MenuBar';
import { createMenuBarAccess } from './menuAccess';
import { withMnemonics } from './menuMnemonics';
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
  return withMnemonics([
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
  ]);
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

describe('MenuBar from the keyboard', () => {
  const key = (init: KeyboardEventInit) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    act(() => {
      document.body.dispatchEvent(event);
    });
    return event;
  };
  const active = () => [...root.querySelectorAll('.menu__item--active')].map((row) => row.getAttribute('data-menu-id'));

  test('shows each title with its letter underlined', () => {
    act(() => render(<MenuBar menus={menus()} />, root));
    expect(title('file').querySelector('u')!.textContent).toBe('F');
    expect(title('view').innerHTML).toBe('<u class="menubar__mnemonic">V</u>iew');
    expect(title('file').getAttribute('aria-keyshortcuts')).toBe('Alt+F');
  });

  test('opens, moves over enabled entries, into and out of a submenu, and runs an entry', () => {
    const run = vi.fn();
    const access = createMenuBarAccess();
    const returnFocus = vi.fn();
    act(() => render(<MenuBar menus={menus(run)} access={access} onReturnFocus={returnFocus} />, root));
    expect(access.isOpen()).toBe(false);
    expect(access.open({ kind: 'mnemonic', letter: 'Q' })).toBe(false);
    act(() => void access.open({ kind: 'first' }));
    expect(access.isOpen()).toBe(true);
    expect(active()).toEqual(['save']);
    // The document never sees the menu's keys.
    expect(key({ key: 'ArrowDown' }).defaultPrevented).toBe(true);
    expect(active()).toEqual(['recent']);
    key({ key: 'ArrowRight' });
    expect(active()).toEqual(['recent', 'r1']);
    key({ key: 'ArrowLeft' });
    expect(root.querySelector('[data-menu-id="r1"]')).toBeNull();
    key({ key: 'ArrowRight' });
    key({ key: 'ArrowRight' });
    expect(openPanel()!.textContent).toContain('Sidebar');
    expect(active()).toEqual(['sidebar']);
    key({ key: 'f', code: 'KeyF', altKey: true });
    expect(active()).toEqual(['save']);
    key({ key: 'Enter' });
    expect(run).toHaveBeenCalledTimes(1);
    expect(openPanel()).toBeNull();
    expect(returnFocus).toHaveBeenCalledTimes(1);
  });

  test('keys faster than the screen updates each count', () => {
    const access = createMenuBarAccess();
    act(() => render(<MenuBar menus={menus()} access={access} />, root));
    act(() => {
      access.open({ kind: 'first' });
      for (const name of ['ArrowDown', 'ArrowRight']) {
        document.body.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
      }
    });
    expect(active()).toEqual(['recent', 'r1']);
  });

  test('Escape closes a submenu, then the menu, and gives the keyboard back', () => {
    const access = createMenuBarAccess();
    const returnFocus = vi.fn();
    act(() => render(<MenuBar menus={menus()} access={access} onReturnFocus={returnFocus} />, root));
    act(() => void access.open({ kind: 'mnemonic', letter: 'f' }));
    key({ key: 'ArrowDown' });
    key({ key: 'Enter' });
    expect(active()).toEqual(['recent', 'r1']);
    key({ key: 'Escape' });
    expect(active()).toEqual(['recent']);
    expect(returnFocus).not.toHaveBeenCalled();
    key({ key: 'Escape' });
    expect(openPanel()).toBeNull();
    expect(returnFocus).toHaveBeenCalledTimes(1);
    expect(key({ key: 'ArrowDown' }).defaultPrevented).toBe(false);
  });
});
