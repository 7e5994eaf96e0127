// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { createSettingsStore } from '../settings/store';
import { createSettings } from '../settings/settingsTable';
import { shortcutGroups } from './shortcutRows';
import { defaultShortcuts } from './shortcuts';
import { ShortcutsDialog } from './ShortcutsDialog';
import { createShortcutsDialogState, ShortcutsDialogHost } from './ShortcutsDialogHost';
import { createShortcutStore } from './shortcutStore';

const rowKeys = (mac: boolean, map = defaultShortcuts(mac)) =>
  Object.fromEntries(shortcutGroups(map, mac).flatMap((g) => g.rows.map((r) => [`${g.title}/${r.label}`, r.keys])));

describe('shortcut rows', () => {
  test('seven groups; rebindable rows follow the map, fixed rows do not', () => {
    const map = { ...defaultShortcuts(false), save: 'F12', toggleSidebar: 'Alt+B' };
    const keys = rowKeys(false, map);
    expect(shortcutGroups(map, false).map((g) => g.rows.length)).toEqual([9, 10, 6, 11, 11, 7, 5]);
    expect(keys['shortcuts.file/menu.quit']).toBe('Ctrl+Q');
    expect(keys['shortcuts.file/shortcuts.save']).toBe('F12');
    expect(keys['shortcuts.view/shortcuts.sidebar']).toBe('Alt+B');
    expect(keys['shortcuts.edit/shortcuts.findReplace']).toBe('Ctrl+H');
    expect(keys['shortcuts.edit/shortcuts.redo']).toBe('Ctrl+Y / Ctrl+Shift+Z');
    expect(keys['shortcuts.workspace/tree.delete']).toBe('Delete');
    expect(keys['shortcuts.format/menu.inlineCode']).toBe('Ctrl+Shift+`');
  });

  test('macOS forms', () => {
    const keys = rowKeys(true);
    expect(keys['shortcuts.file/shortcuts.saveAs']).toBe('⌘⇧S');
    expect(keys['shortcuts.view/shortcuts.fullscreen']).toBe('⌘⌃F');
    expect(keys['shortcuts.workspace/tree.newFolder']).toBe('⌥+Shift+N');
    expect(keys['shortcuts.workspace/tree.delete']).toBe('⌫');
    expect(keys['shortcuts.edit/shortcuts.undo']).toBe('⌘+Z');
  });
});

describe('ShortcutsDialog', () => {
  let root: HTMLElement;
  beforeEach(() => {
    root = document.createElement('div');
    document.body.appendChild(root);
  });
  afterEach(() => {
    act(() => render(null, root));
    root.remove();
  });

  test('shows the current bindings, follows a rebinding and closes on Escape, the backdrop and Close', () => {
    const settingsStore = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    const store = createShortcutStore(createSettings(settingsStore), () => false);
    const onClose = vi.fn();
    act(() => render(<ShortcutsDialog onClose={onClose} store={store} mac={false} />, root));
    expect(root.querySelectorAll('.shortcuts-dialog__group')).toHaveLength(7);
    expect(root.textContent).toContain('Ctrl+S');
    act(() => store.set({ ...store.get(), save: 'F12' }));
    expect(root.querySelector('.shortcuts-dialog__row kbd')!.parentElement!.parentElement!.parentElement!.textContent).toContain('F12');
    act(() => {
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    });
    act(() => {
      root.querySelector('.modal-backdrop')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    act(() => root.querySelector<HTMLElement>('.shortcuts-dialog__header button')!.click());
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});

describe('ShortcutsDialogHost', () => {
  test('shows the dialog while asked to and hides it when the dialog closes', () => {
    const root = document.createElement('div');
    document.body.appendChild(root);
    const state = createShortcutsDialogState();
    act(() => render(<ShortcutsDialogHost state={state} />, root));
    expect(root.querySelector('.shortcuts-dialog')).toBeNull();
    act(() => state.show());
    expect(root.querySelector('.shortcuts-dialog')).not.toBeNull();
    act(() => root.querySelector<HTMLElement>('.shortcuts-dialog__header button')!.click());
    expect(state.isShown()).toBe(false);
    expect(root.querySelector('.shortcuts-dialog')).toBeNull();
    act(() => render(null, root));
    root.remove();
  });
});
