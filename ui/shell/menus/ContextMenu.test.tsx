// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import type { ContextMenuEntry } from '../../editor/contextMenuTypes';
import { ContextMenuHost, createContextMenuService, type ContextMenuService } from './ContextMenu';
import { menuKeyMatches, type MenuKeyEvent } from './contextMenuKeys';

let root: HTMLElement;
let service: ContextMenuService;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  service = createContextMenuService();
  act(() => render(<ContextMenuHost service={service} />, root));
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const open = (entries: ContextMenuEntry[]) => {
  act(() => service.show({ x: 30, y: 40, entries }));
  return root.querySelector<HTMLElement>('.context-menu')!;
};
const key = (init: KeyboardEventInit) => {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  act(() => {
    document.body.dispatchEvent(event);
  });
  return event;
};
const active = () => root.querySelector('.context-menu__item--active')?.textContent ?? null;

describe('menuKeyMatches', () => {
  const ev = (modifiers: string, key: string, code = ''): MenuKeyEvent => {
    const has = (name: string) => modifiers.split('+').includes(name);
    return { key, code, ctrlKey: has('ctrl'), metaKey: has('meta'), altKey: has('alt'), shiftKey: has('shift') };
  };
  test.each([
    ['Alt+N', ev('alt', 'n', 'KeyN'), true],
    ['Alt+N', ev('alt', '˜', 'KeyN'), true],
    ['Alt+N', ev('alt+shift', 'N', 'KeyN'), false],
    ['Alt+Shift+N', ev('alt+shift', 'N', 'KeyN'), true],
    ['Alt+Shift+N', ev('alt', 'n', 'KeyN'), false],
    ['Mod+c', ev('ctrl', 'c', 'KeyC'), true],
    ['Mod+c', ev('meta', 'c', 'KeyC'), true],
    ['Mod+c', ev('ctrl+shift', 'C', 'KeyC'), false],
    ['Mod+c', ev('ctrl+alt', 'c', 'KeyC'), false],
    ['Mod+Shift+z', ev('ctrl+shift', 'Z', 'KeyZ'), true],
    ['Mod+Shift+z', ev('ctrl', 'z', 'KeyZ'), false],
    ['F2', ev('', 'F2', 'F2'), true],
    ['Delete', ev('', 'Backspace', 'Backspace'), false],
    ['Enter', ev('', 'Enter', 'Enter'), true],
  ] as const)('%s against %j → %s', (entryKey, event, expected) => {
    expect(menuKeyMatches(event, entryKey)).toBe(expected);
  });
});

describe('ContextMenu', () => {
  test('a press on an entry runs it and closes; a disabled one does nothing; a danger entry is marked', () => {
    const run = vi.fn();
    const blocked = vi.fn();
    const menu = open([
      { label: 'Rename', shortcut: 'F2', run },
      { separator: true },
      { label: 'Paste', disabled: true, run: blocked },
      { label: 'Delete', danger: true, run: () => {} },
    ]);
    expect(menu.style.left).toBe('30px');
    expect(menu.querySelector('.context-menu__shortcut')!.textContent).toBe('F2');
    expect(menu.querySelector('.context-menu__item--danger')!.textContent).toBe('Delete');
    const items = menu.querySelectorAll('.context-menu__item');
    act(() => {
      items[1].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    });
    expect(blocked).not.toHaveBeenCalled();
    act(() => {
      items[0].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    });
    expect(run).toHaveBeenCalledTimes(1);
    expect(root.querySelector('.context-menu')).toBeNull();
  });

  test('Up and Down move a wrapping highlight over enabled entries; Enter runs it; mouse movement hides it', () => {
    const runs: string[] = [];
    const entry = (label: string, disabled = false) => ({ label, disabled, run: () => runs.push(label) });
    const menu = open([entry('A'), { separator: true }, entry('B', true), entry('C')]);
    expect(active()).toBeNull();
    key({ key: 'ArrowDown' });
    expect(active()).toBe('A');
    key({ key: 'ArrowDown' });
    expect(active()).toBe('C');
    key({ key: 'ArrowDown' });
    expect(active()).toBe('A');
    key({ key: 'ArrowUp' });
    expect(active()).toBe('C');
    act(() => {
      menu.dispatchEvent(new MouseEvent('mousemove', { bubbles: true }));
    });
    expect(active()).toBeNull();
    key({ key: 'ArrowUp' });
    const enter = key({ key: 'Enter' });
    expect(enter.defaultPrevented).toBe(true);
    expect(runs).toEqual(['C']);
    expect(root.querySelector('.context-menu')).toBeNull();
  });

  test('an entry key runs it; Escape and a press outside close; no other key gets past the menu', () => {
    const newFile = vi.fn();
    open([{ label: 'New File', key: 'Alt+N', run: newFile }, { label: 'Refresh', key: 'F5', disabled: true, run: () => {} }]);
    const below = vi.fn();
    document.body.addEventListener('keydown', below);
    for (const press of [{ key: 'F5' }, { key: 'x' }, { key: 'Tab' }, { key: 's', ctrlKey: true }]) {
      expect(key(press).defaultPrevented).toBe(true);
    }
    document.body.removeEventListener('keydown', below);
    expect(below).not.toHaveBeenCalled();
    expect(root.querySelector('.context-menu')).not.toBeNull();
    key({ key: 'n', code: 'KeyN', altKey: true });
    expect(newFile).toHaveBeenCalledTimes(1);
    expect(root.querySelector('.context-menu')).toBeNull();

    open([{ label: 'A', run: () => {} }]);
    key({ key: 'Escape' });
    expect(root.querySelector('.context-menu')).toBeNull();
    open([{ label: 'A', run: () => {} }]);
    act(() => {
      document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    expect(root.querySelector('.context-menu')).toBeNull();
  });

  test.each([
    ['closes the menu and runs nothing', [{ label: 'Undo', run: () => {} }], null],
    ['runs the entry whose key is Enter', [{ label: 'Undo', run: () => {} }, { label: 'Open', key: 'Enter', run: () => {} }], 'Open'],
  ])('Enter before any arrow key %s; the press goes no further', (_case, items, expected) => {
    const runs: string[] = [];
    open(items.map((item) => ({ ...item, run: () => runs.push(item.label) })));
    const below = vi.fn();
    document.body.addEventListener('keydown', below);
    expect(key({ key: 'Enter' }).defaultPrevented).toBe(true);
    document.body.removeEventListener('keydown', below);
    expect(below).not.toHaveBeenCalled();
    expect(runs).toEqual(expected ? [expected] : []);
    expect(root.querySelector('.context-menu')).toBeNull();
  });

  test('a new request replaces the open menu', () => {
    open([{ label: 'First', run: () => {} }]);
    open([{ label: 'Second', run: () => {} }]);
    expect([...root.querySelectorAll('.context-menu')].map((m) => m.textContent)).toEqual(['Second']);
  });
});
