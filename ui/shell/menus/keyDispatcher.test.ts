// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { createSettingsStore } from '../settings/store';
import { createSettings } from '../settings/settingsTable';
import { decideShortcut, installShortcutDispatcher, beginShortcutRecording, type ModalName, type ShortcutHandlers } from './keyDispatcher';
import { FIXED_SHORTCUTS, SHORTCUT_ACTIONS } from './shortcuts';
import type { MenuAccessKey } from './menuAccess';
import { createShortcutStore } from './shortcutStore';
import { nextZoom, stepZoom } from './viewActions';

describe('decideShortcut', () => {
  test.each([
    // action, open modals, expected (null: the key goes on)
    ['save', [], { consume: true, run: true }],
    ['save', ['confirm'], null],
    ['new', ['quickOpen'], null],
    ['globalSearch', [], { consume: true, run: true }],
    ['globalSearch', ['workspaceSearch'], { consume: true, run: true }],
    ['globalSearch', ['quickOpen'], { consume: true, run: false }],
    ['find', ['documentSearch'], { consume: true, run: true }],
    ['findReplace', ['documentSearch'], { consume: true, run: true }],
    ['findReplace', ['settings'], { consume: true, run: false }],
    ['find', ['documentSearch', 'prompt'], { consume: true, run: false }],
    [null, [], null],
  ] as const)('%s with %j open', (action, modals, expected) => {
    const decision = decideShortcut(action, modals as readonly ModalName[]);
    expect(decision).toEqual(expected && { action, ...expected });
  });
});

describe('the window dispatcher', () => {
  let handlers: ShortcutHandlers;
  let modals: ModalName[];
  let stop: () => void;
  let settingsStore: ReturnType<typeof createSettingsStore>;
  let menuOpen: boolean;
  let opened: MenuAccessKey[];

  beforeEach(() => {
    handlers = Object.fromEntries(
      [...SHORTCUT_ACTIONS, ...Object.keys(FIXED_SHORTCUTS)].map((action) => [action, vi.fn()]),
    ) as unknown as ShortcutHandlers;
    modals = [];
    menuOpen = false;
    opened = [];
    settingsStore = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    const store = createShortcutStore(createSettings(settingsStore), () => false);
    // A menu bar whose only menu letters are F and V.
    const menuBar = {
      isOpen: () => menuOpen,
      open: (key: MenuAccessKey) => {
        if (key.kind === 'mnemonic' && !'FV'.includes(key.letter)) return false;
        opened.push(key);
        return true;
      },
    };
    stop = installShortcutDispatcher({ handlers, openModals: () => modals, store, mac: () => false, menuBar });
  });
  afterEach(() => stop());

  const press = (init: KeyboardEventInit, target: EventTarget = document.body) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  };

  test('Ctrl+S saves and prevents the default; with a dialog open it reaches the dialog untouched', () => {
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(handlers.save).toHaveBeenCalledTimes(1);
    modals = ['confirm'];
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(handlers.save).toHaveBeenCalledTimes(1);
  });

  test('Ctrl+Shift+F with quick open showing is consumed and does nothing', () => {
    modals = ['quickOpen'];
    expect(press({ key: 'F', code: 'KeyF', ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(true);
    expect(handlers.globalSearch).not.toHaveBeenCalled();
  });

  test('zoom in works with and without Shift', () => {
    press({ key: '=', code: 'Equal', ctrlKey: true });
    press({ key: '+', code: 'Equal', ctrlKey: true, shiftKey: true });
    expect(handlers.zoomIn).toHaveBeenCalledTimes(2);
  });

  test('Ctrl+Q quits, unless a dialog is open', () => {
    expect(press({ key: 'q', code: 'KeyQ', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(handlers.quit).toHaveBeenCalledTimes(1);
    modals = ['about'];
    expect(press({ key: 'q', code: 'KeyQ', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(press({ key: 'q', code: 'KeyQ' }).defaultPrevented).toBe(false);
    expect(handlers.quit).toHaveBeenCalledTimes(1);
  });

  test('a rebound shortcut fires its action and the old one goes on', () => {
    settingsStore.write('pindrel.shortcuts', JSON.stringify({ save: 'F12' }));
    press({ key: 'F12', code: 'F12' });
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(handlers.save).toHaveBeenCalledTimes(1);
  });

  test('while a recorder records, and for unbound keys, the key goes on untouched', () => {
    const end = beginShortcutRecording();
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(false);
    end();
    end();
    expect(press({ key: 'j', code: 'KeyJ', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(handlers.save).not.toHaveBeenCalled();
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(handlers.save).toHaveBeenCalledTimes(1);
  });

  test('F10 and Alt with a menu letter open the bar and are consumed; other Alt letters go on', () => {
    expect(press({ key: 'F10', code: 'F10' }).defaultPrevented).toBe(true);
    expect(press({ key: 'v', code: 'KeyV', altKey: true }).defaultPrevented).toBe(true);
    expect(press({ key: 'q', code: 'KeyQ', altKey: true }).defaultPrevented).toBe(false);
    expect(press({ key: 'f', code: 'KeyF', altKey: true, ctrlKey: true }).defaultPrevented).toBe(false);
    expect(press({ key: 'F10', code: 'F10', shiftKey: true }).defaultPrevented).toBe(false);
    expect(opened).toEqual([{ kind: 'first' }, { kind: 'mnemonic', letter: 'V' }]);
  });

  test('a dialog keeps the keys; a rebound shortcut wins over a menu letter', () => {
    modals = ['confirm'];
    expect(press({ key: 'F10', code: 'F10' }).defaultPrevented).toBe(false);
    modals = [];
    settingsStore.write('pindrel.shortcuts', JSON.stringify({ save: 'Alt+F' }));
    press({ key: 'f', code: 'KeyF', altKey: true });
    expect(handlers.save).toHaveBeenCalledTimes(1);
    expect(opened).toEqual([]);
  });

  test('while a menu is open, shortcuts leave every key to it', () => {
    menuOpen = true;
    expect(press({ key: 's', code: 'KeyS', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(handlers.save).not.toHaveBeenCalled();
  });
});

describe('zoom', () => {
  test.each([
    [100, 1, 110],
    [150, 1, 150],
    [145, 1, 150],
    [80, -1, 80],
    [90, -1, 80],
  ] as const)('%i stepped %i → %i', (zoom, direction, expected) => {
    expect(nextZoom(zoom, direction)).toBe(expected);
  });

  test('a step is stored and applied', () => {
    const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    const settings = createSettings(store);
    const apply = vi.fn();
    settings.editorZoom.set(150);
    expect(stepZoom(1, settings, apply)).toBe(150);
    expect(stepZoom(-1, settings, apply)).toBe(140);
    expect(store.read('pindrel.editorZoom')).toBe('140');
    expect(apply).toHaveBeenCalledTimes(2);
  });
});
