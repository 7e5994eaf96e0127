// @vitest-environment happy-dom
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { closeContextMenu, menuKeyMatches, showContextMenu } from './ContextMenu';
import type { ContextMenuEntry } from './contextMenuTypes';

afterEach(() => act(closeContextMenu));

function open(entries: ContextMenuEntry[]) {
  act(() => showContextMenu({ x: 30, y: 40, entries }));
  return document.querySelector<HTMLElement>('.context-menu')!;
}

const key = (init: KeyboardEventInit) =>
  act(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
  });

describe('ContextMenu', () => {
  test('shows labels, hints and separators at the position; a press on an entry runs it and closes', () => {
    const run = vi.fn();
    const menu = open([{ label: 'Copy', shortcut: 'Ctrl+C', run }, { separator: true }, { label: 'Find', run: () => {} }]);
    expect(menu.style.left).toBe('30px');
    expect(menu.querySelectorAll('.context-menu__separator')).toHaveLength(1);
    expect(menu.querySelector('.context-menu__shortcut')?.textContent).toBe('Ctrl+C');
    act(() => {
      menu.querySelector('button')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    });
    expect(run).toHaveBeenCalledTimes(1);
    expect(document.querySelector('.context-menu')).toBeNull();
  });

  test('a disabled entry does not run', () => {
    const run = vi.fn();
    const menu = open([{ label: 'Paste', disabled: true, run }]);
    menu.querySelector('button')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    expect(run).not.toHaveBeenCalled();
  });

  test('Escape and a press outside close it', () => {
    open([{ label: 'A', run: () => {} }]);
    key({ key: 'Escape' });
    expect(document.querySelector('.context-menu')).toBeNull();
    open([{ label: 'A', run: () => {} }]);
    act(() => {
      document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    expect(document.querySelector('.context-menu')).toBeNull();
  });

  test('arrow keys move over enabled entries, wrapping; Enter runs the highlighted one', () => {
    const ran: string[] = [];
    open([
      { label: 'A', run: () => ran.push('A') },
      { label: 'B', disabled: true, run: () => ran.push('B') },
      { separator: true },
      { label: 'C', run: () => ran.push('C') },
    ]);
    // A, then C (B is disabled), then around to A again.
    key({ key: 'ArrowDown' });
    key({ key: 'ArrowDown' });
    expect(document.querySelector('.context-menu__item--active')?.textContent).toBe('C');
    key({ key: 'ArrowDown' });
    key({ key: 'Enter' });
    expect(ran).toEqual(['A']);
  });

  test('an entry key runs it', () => {
    const run = vi.fn();
    open([{ label: 'Copy', key: 'Mod+c', run }]);
    key({ key: 'c', ctrlKey: true });
    expect(run).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['Mod+c', { key: 'c', ctrlKey: true }, true],
    ['Mod+c', { key: 'c', metaKey: true }, true],
    ['Mod+c', { key: 'C', ctrlKey: true, shiftKey: true }, false],
    ['Mod+Shift+z', { key: 'Z', ctrlKey: true, shiftKey: true }, true],
    ['Alt+N', { key: 'n', altKey: true }, true],
    ['Alt+N', { key: 'N', altKey: true, shiftKey: true }, false],
    ['F2', { key: 'F2' }, true],
    ['Delete', { key: 'Backspace' }, false],
  ] as const)('%s matches %o: %s', (entryKey, init, expected) => {
    expect(menuKeyMatches(new KeyboardEvent('keydown', init), entryKey)).toBe(expected);
  });
});
