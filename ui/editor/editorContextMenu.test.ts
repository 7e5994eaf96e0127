import { describe, expect, test, vi } from 'vitest';

import { isSeparator, type ContextMenuItem } from './contextMenuTypes';
import { editorContextMenuEntries, redoHint } from './editorContextMenu';

function entries(overrides: { readOnly?: boolean; aiEnabled?: boolean; isMac?: boolean } = {}) {
  const runAction = vi.fn();
  const copy = vi.fn();
  const requestAi = vi.fn();
  const list = editorContextMenuEntries({
    readOnly: false,
    aiEnabled: false,
    isMac: false,
    t: (key) => key,
    runAction,
    copy,
    requestAi,
    ...overrides,
  });
  return { list, runAction, copy, requestAi };
}

/** "label hint key [disabled]" per entry, "—" for separators. */
const summary = (list: ReturnType<typeof entries>['list']) =>
  list.map((e) => (isSeparator(e) ? '—' : [e.label, e.shortcut ?? '', e.key ?? '', e.disabled ? 'disabled' : ''].join(' ').trim()));

describe('editor context menu', () => {
  test('the entries in order, with hints and keys', () => {
    expect(summary(entries().list)).toEqual([
      'menu.undo Ctrl+Z Mod+z',
      'menu.redo Ctrl+Y / Ctrl+Shift+Z Mod+Shift+z',
      '—',
      'menu.cut Ctrl+X Mod+x',
      'menu.copy Ctrl+C Mod+c',
      'menu.paste Ctrl+V Mod+v',
      'menu.copyHtml',
      '—',
      'menu.find Ctrl+F',
      'menu.selectAll Ctrl+A',
    ]);
  });

  test('read-only disables the editing entries; AI adds a separator and its entry', () => {
    expect(summary(entries({ readOnly: true, aiEnabled: true }).list)).toEqual([
      'menu.undo Ctrl+Z Mod+z disabled',
      'menu.redo Ctrl+Y / Ctrl+Shift+Z Mod+Shift+z disabled',
      '—',
      'menu.cut Ctrl+X Mod+x disabled',
      'menu.copy Ctrl+C Mod+c',
      'menu.paste Ctrl+V Mod+v disabled',
      'menu.copyHtml',
      '—',
      'menu.find Ctrl+F',
      'menu.selectAll Ctrl+A',
      '—',
      'ai.contextAction',
    ]);
  });

  test('macOS hints', () => {
    const [undo, redo] = entries({ isMac: true }).list as ContextMenuItem[];
    expect(undo.shortcut).toBe('⌘+Z');
    expect(redo.shortcut).toBe('⌘+Shift+Z');
    expect(redoHint(false)).toBe('Ctrl+Y / Ctrl+Shift+Z');
  });

  test.each([
    ['menu.undo', 'undo'],
    ['menu.redo', 'redo'],
    ['menu.cut', 'cut'],
    ['menu.paste', 'paste'],
    ['menu.copyHtml', 'copyHtml'],
    ['menu.find', 'find'],
    ['menu.selectAll', 'selectAll'],
  ])('%s runs %s', (label, action) => {
    const { list, runAction } = entries();
    (list.find((e) => !isSeparator(e) && e.label === label) as ContextMenuItem).run();
    expect(runAction).toHaveBeenCalledWith(action);
  });

  test('Copy and the AI entry run their own handlers', () => {
    const { list, copy, requestAi, runAction } = entries({ aiEnabled: true });
    const items = list.filter((e): e is ContextMenuItem => !isSeparator(e));
    items.find((e) => e.label === 'menu.copy')!.run();
    items.find((e) => e.label === 'ai.contextAction')!.run();
    expect(copy).toHaveBeenCalledTimes(1);
    expect(requestAi).toHaveBeenCalledTimes(1);
    expect(runAction).not.toHaveBeenCalled();
  });
});
