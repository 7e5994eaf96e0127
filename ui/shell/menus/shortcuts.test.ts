import { describe, expect, test } from 'vitest';

import { createSettingsStore } from '../settings/store';
import { createSettings } from '../settings/settingsTable';
import { recordShortcutKey } from './shortcutRecorder';
import {
  conflictingAction,
  defaultShortcuts,
  displayShortcut,
  isValidShortcut,
  readShortcutMap,
  shortcutFromEvent,
  type ShortcutKeyEvent,
} from './shortcuts';
import { createShortcutStore } from './shortcutStore';

/** A key event from a compact description: "ctrl+shift" modifiers, the key and the physical code. */
function press(modifiers: string, key: string, code = ''): ShortcutKeyEvent {
  const has = (name: string) => modifiers.split('+').includes(name);
  return { key, code, ctrlKey: has('ctrl'), metaKey: has('meta'), altKey: has('alt'), shiftKey: has('shift') };
}

describe('shortcutFromEvent', () => {
  test.each([
    // modifiers, key, code, mac, expected
    ['ctrl', 's', 'KeyS', false, 'Mod+S'],
    ['ctrl+shift', 'S', 'KeyS', false, 'Mod+Shift+S'],
    ['meta', 's', 'KeyS', true, 'Mod+S'],
    ['meta+ctrl', 'f', 'KeyF', true, 'Mod+Ctrl+F'],
    ['meta+ctrl', 'f', 'KeyF', false, 'Mod+Meta+F'],
    ['ctrl', 's', 'KeyS', true, 'Ctrl+S'],
    ['ctrl+shift', '+', 'Equal', false, 'Mod+='],
    ['ctrl', '=', 'Equal', false, 'Mod+='],
    ['ctrl', '-', 'Minus', false, 'Mod+-'],
    ['ctrl', ',', 'Comma', false, 'Mod+,'],
    ['ctrl', '/', 'Slash', false, 'Mod+/'],
    ['ctrl+shift', '~', 'Backquote', false, 'Mod+Shift+`'],
    ['ctrl+shift', '!', 'Digit1', false, 'Mod+Shift+1'],
    ['alt', 'å', 'KeyA', true, 'Alt+A'],
    ['ctrl', 'ы', 'KeyS', false, 'Mod+S'],
    ['', 'F8', 'F8', false, 'F8'],
    ['shift', ' ', 'Space', false, 'Shift+Space'],
    ['alt', 'ArrowUp', 'ArrowUp', false, 'Alt+Up'],
    ['ctrl', 'Enter', 'Enter', false, 'Mod+Enter'],
    ['ctrl+shift', '+', 'NumpadAdd', false, 'Mod+Shift+='],
    ['ctrl', 'Control', 'ControlLeft', false, null],
    ['shift', 'Shift', 'ShiftLeft', false, null],
    ['meta', 'Meta', 'MetaLeft', true, null],
  ] as const)('%s %j (%s, mac %s) → %s', (modifiers, key, code, mac, expected) => {
    expect(shortcutFromEvent(press(modifiers, key, code), mac)).toBe(expected);
  });
});

describe('isValidShortcut', () => {
  test.each([
    ['Mod+S', true],
    ['Alt+N', true],
    ['Meta+Shift+K', true],
    ['F12', true],
    ['Shift+F1', true],
    ['F1', true],
    ['Shift+S', false],
    ['S', false],
    ['F13', false],
    ['F0', false],
    ['', false],
    ['Mod+', false],
    ['Mod', false],
    ['Hyper+S', false],
    [5, false],
    [null, false],
  ] as const)('%j → %s', (text, valid) => {
    expect(isValidShortcut(text)).toBe(valid);
  });
});

describe('displayShortcut', () => {
  test.each([
    ['Mod+Shift+S', false, 'Ctrl+Shift+S'],
    ['Mod+Shift+S', true, '⌘⇧S'],
    ['Mod+Ctrl+F', true, '⌘⌃F'],
    ['Mod+Alt+F', true, '⌘⌥F'],
    ['Meta+Alt+K', false, 'Win+Alt+K'],
    ['F11', false, 'F11'],
    ['Mod+=', false, 'Ctrl+='],
  ] as const)('%s (mac %s) → %s', (text, mac, expected) => {
    expect(displayShortcut(text, mac)).toBe(expected);
  });
});

describe('defaults and stored maps', () => {
  test('the platform defaults differ only for find-and-replace and full screen', () => {
    const pc = defaultShortcuts(false);
    const mac = defaultShortcuts(true);
    expect([pc.findReplace, pc.fullscreen, mac.findReplace, mac.fullscreen]).toEqual(['Mod+H', 'F11', 'Mod+Alt+F', 'Mod+Ctrl+F']);
    expect({ ...pc, findReplace: '', fullscreen: '' }).toEqual({ ...mac, findReplace: '', fullscreen: '' });
    pc.save = 'F12';
    expect(defaultShortcuts(false).save).toBe('Mod+S');
  });

  test('a number and an invalid text read as defaults; valid stored texts are kept', () => {
    const map = readShortcutMap({ save: 5, open: 'Shift+O', new: 'Alt+N', unknown: 'Mod+J' }, false);
    expect(map).toEqual({ ...defaultShortcuts(false), new: 'Alt+N' });
  });

  test.each([
    ['{"save":"Mod+J"}', 'Mod+J'],
    ['not json', 'Mod+S'],
    ['[1,2]', 'Mod+S'],
  ])('the stored setting %s reads save as %s', (stored, save) => {
    const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    store.write('pindrel.shortcuts', stored);
    expect(createShortcutStore(createSettings(store), () => false).get().save).toBe(save);
  });

  test('a change is written whole and announced; restoring defaults stores the default map', () => {
    const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    const shortcuts = createShortcutStore(createSettings(store), () => false);
    const seen: string[] = [];
    shortcuts.subscribe((map) => seen.push(map.save));
    shortcuts.set({ ...shortcuts.get(), save: 'F12' });
    expect(JSON.parse(store.read('pindrel.shortcuts')!)).toEqual({ ...defaultShortcuts(false), save: 'F12' });
    shortcuts.restoreDefaults();
    expect(JSON.parse(store.read('pindrel.shortcuts')!)).toEqual(defaultShortcuts(false));
    expect(seen).toEqual(['F12', 'Mod+S']);
  });

  test('a change of the setting made elsewhere is announced too', () => {
    const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
    const shortcuts = createShortcutStore(createSettings(store), () => false);
    const seen: string[] = [];
    const stop = shortcuts.subscribe((map) => seen.push(map.save));
    store.write('pindrel.shortcuts', JSON.stringify({ save: 'F10' }));
    stop();
    store.remove('pindrel.shortcuts');
    expect(seen).toEqual(['F10']);
  });
});

describe('conflicts and recording', () => {
  test('conflictingAction finds the first other action with the text', () => {
    const map = { ...defaultShortcuts(false), open: 'Mod+S' };
    expect(conflictingAction(map, 'new', 'Mod+S')).toBe('open');
    expect(conflictingAction(map, 'open', 'Mod+S')).toBe('save');
    expect(conflictingAction(map, 'save', 'Mod+J')).toBeNull();
  });

  test.each([
    // what is pressed while rebinding save, mac, expected step
    [press('shift', 'S', 'KeyS'), false, { kind: 'invalid', messageKey: 'settings.shortcutsInvalid' }],
    [press('', 'F12', 'F12'), false, { kind: 'accept', shortcut: 'F12' }],
    [press('ctrl', 'b', 'KeyB'), false, { kind: 'conflict', actionKey: 'shortcuts.bold' }],
    [press('ctrl', 'o', 'KeyO'), false, { kind: 'conflict', actionKey: 'shortcuts.open' }],
    [press('ctrl', 'y', 'KeyY'), false, { kind: 'conflict', actionKey: 'shortcuts.redo' }],
    [press('meta', 'y', 'KeyY'), true, { kind: 'accept', shortcut: 'Mod+Y' }],
    [press('', 'F2', 'F2'), false, { kind: 'conflict', actionKey: 'tree.rename' }],
    [press('ctrl', 'q', 'KeyQ'), false, { kind: 'conflict', actionKey: 'menu.quit' }],
    [press('ctrl', 's', 'KeyS'), false, { kind: 'accept', shortcut: 'Mod+S' }],
    [press('', 'Escape', 'Escape'), false, { kind: 'cancel' }],
    [press('ctrl', 'Escape', 'Escape'), false, { kind: 'cancel' }],
    [press('ctrl', 'Control', 'ControlLeft'), false, { kind: 'wait' }],
  ])('rebinding save: %j (mac %s)', (event, mac, expected) => {
    const map = defaultShortcuts(mac);
    const step = recordShortcutKey(map, 'save', event, mac);
    expect(step).toMatchObject(expected);
    if (step.kind === 'accept') {
      expect(step.map).toEqual({ ...map, save: step.shortcut });
      expect(map.save).toBe('Mod+S');
    }
  });
});
