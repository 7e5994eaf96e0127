import { describe, expect, test, vi } from 'vitest';

import { withMnemonics, mnemonicLabel } from './menuMnemonics';
import type { Menu, MenuEntry } from './menuModel';
import { menuKey, menuWithMnemonic, openedMenu, type MenuPosition } from './menuNavigation';

const item = (id: string, disabled = false): MenuEntry => ({ kind: 'item', id, label: id, disabled, run: vi.fn() });
const SEP: MenuEntry = { kind: 'separator' };

// File: new, (sep), [pdf disabled], recent ▸ {a, [b disabled], c}, quit
// View: sidebar, [source disabled]
// Help: (nothing usable)
const MENUS: Menu[] = withMnemonics([
  {
    id: 'file',
    label: 'File',
    entries: [
      item('new'),
      SEP,
      item('pdf', true),
      { kind: 'submenu', id: 'recent', label: 'recent', entries: [item('a'), item('b', true), item('c')] },
      item('quit'),
    ],
  },
  { id: 'view', label: 'View', entries: [item('sidebar'), item('source', true)] },
  { id: 'help', label: 'Help', entries: [item('about', true)] },
]);

/** The ids along a position, e.g. "file>recent>c"; "-" for no highlight. */
function where(position: MenuPosition): string {
  let entries: readonly MenuEntry[] = MENUS[position.menu].entries;
  const names = [MENUS[position.menu].id];
  for (const index of position.path) {
    const entry = entries[index];
    names.push(entry && entry.kind !== 'separator' ? entry.id : '-');
    entries = entry?.kind === 'submenu' ? entry.entries : [];
  }
  return names.join('>');
}

/** Presses keys from the first menu opened by the keyboard; returns where it ends. */
function pressAll(keys: string[]): string {
  let position: MenuPosition = openedMenu(MENUS, 0, true);
  for (const key of keys) {
    const result = menuKey(MENUS, position, key);
    if (result.kind === 'close') return 'closed';
    if (result.kind === 'run') return `run ${result.item.id}`;
    if (result.kind === 'move') position = result.position;
  }
  return where(position);
}

describe('keyboard navigation of the menu bar', () => {
  test.each([
    [[], 'file>new'],
    [['ArrowDown'], 'file>recent'],
    [['ArrowDown', 'ArrowDown', 'ArrowDown'], 'file>new'],
    [['ArrowUp'], 'file>quit'],
    [['End'], 'file>quit'],
    [['End', 'Home'], 'file>new'],
    [['ArrowDown', 'ArrowRight'], 'file>recent>a'],
    [['ArrowDown', 'Enter'], 'file>recent>a'],
    [['ArrowDown', ' ', 'ArrowDown'], 'file>recent>c'],
    [['ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowUp'], 'file>recent>a'],
    [['ArrowDown', 'ArrowRight', 'ArrowLeft'], 'file>recent'],
    [['ArrowDown', 'ArrowRight', 'Escape'], 'file>recent'],
    [['ArrowDown', 'ArrowRight', 'ArrowRight'], 'view>sidebar'],
    [['ArrowRight'], 'view>sidebar'],
    [['ArrowLeft'], 'help>-'],
    [['ArrowLeft', 'ArrowDown'], 'help>-'],
    [['ArrowLeft', 'Enter'], 'help>-'],
    [['ArrowRight', 'ArrowRight', 'ArrowRight'], 'file>new'],
    [['Enter'], 'run new'],
    [['ArrowDown', 'ArrowRight', 'ArrowDown', 'Enter'], 'run c'],
    [['Escape'], 'closed'],
    [['ArrowDown', 'F10'], 'closed'],
    [['a', 'Tab'], 'file>new'],
  ])('%j → %s', (keys, expected) => {
    expect(pressAll(keys)).toBe(expected);
  });

  test('a menu opened by the mouse has no highlight until Up or Down', () => {
    const position = openedMenu(MENUS, 1, false);
    expect(where(position)).toBe('view>-');
    const down = menuKey(MENUS, position, 'ArrowDown');
    expect(down.kind === 'move' && where(down.position)).toBe('view>sidebar');
    const up = menuKey(MENUS, position, 'ArrowUp');
    expect(up.kind === 'move' && where(up.position)).toBe('view>sidebar');
  });

  test('menus are found by their letter in either case', () => {
    expect(menuWithMnemonic(MENUS, 'v')).toBe(1);
    expect(menuWithMnemonic(MENUS, 'H')).toBe(2);
    expect(menuWithMnemonic(MENUS, 'x')).toBe(-1);
  });
});

describe('menu titles with their letters', () => {
  test.each([
    ['File', 'F', ['', 'F', 'ile']],
    ['Format', 'O', ['F', 'o', 'rmat']],
    ['文件', 'F', ['文件(', 'F', ')']],
    ['帮助', 'h', ['帮助(', 'H', ')']],
  ])('%s with %s', (label, letter, [before, underlined, after]) => {
    expect(mnemonicLabel(label, letter)).toEqual({ before, letter: underlined, after });
  });
});
