import { describe, expect, it } from 'vitest';

import { settingPathText } from './keyPaths';
import { getAtPath, removeAtPath, setAtPath, stringForm, type SettingsTree } from './tree';

describe('key to path', () => {
  it.each([
    ['marlune.locale', 'locale'],
    ['pindrel.theme', 'appearance.colorTheme'],
    ['pindrel.markdownTheme', 'appearance.markdownTheme'],
    ['pindrel.customCss', 'appearance.customCssPath'],
    ['pindrel.lastFolder', 'workspace.lastFolder'],
    ['pindrel.workspaceFolders', 'workspace.folders'],
    ['pindrel.lastFile', 'workspace.lastFile'],
    ['pindrel.sidebarTab', 'workspace.sidebarTab'],
    ['pindrel.recent', 'workspace.recentFiles'],
    ['pindrel.treeExpansion', 'workspace.treeExpansion'],
    ['pindrel.fontSize', 'preferences.fontSize'],
    ['pindrel.aiOutputLimitVersion', 'preferences.aiOutputLimitVersion'],
    ['marlune.other', 'marlune.other'],
    ['recovery.snapshot', 'recovery.snapshot'],
  ])('%s → %s', (key, path) => {
    expect(settingPathText(key)).toBe(path);
  });
});

describe('walking the tree', () => {
  it('reads nothing through a missing step, a list or a plain value', () => {
    const tree: SettingsTree = { a: { b: 'x' }, list: ['y'], leaf: 'z' };
    expect(getAtPath(tree, ['a', 'b'])).toBe('x');
    expect(getAtPath(tree, ['a', 'c'])).toBeUndefined();
    expect(getAtPath(tree, ['list', '0'])).toBeUndefined();
    expect(getAtPath(tree, ['leaf', 'length'])).toBeUndefined();
    expect(getAtPath(tree, ['constructor'])).toBeUndefined();
  });

  it('replaces missing steps, lists and plain values on the way when setting', () => {
    const tree: SettingsTree = { list: ['y'], leaf: 'z' };
    setAtPath(tree, ['list', 'x'], '1');
    setAtPath(tree, ['leaf', 'x'], '2');
    setAtPath(tree, ['new', 'deep', 'x'], '3');
    expect(tree).toEqual({ list: { x: '1' }, leaf: { x: '2' }, new: { deep: { x: '3' } } });
  });

  it('removes only an existing leaf and creates nothing', () => {
    const tree: SettingsTree = { a: { b: 'x', c: 'y' }, list: ['y'] };
    expect(removeAtPath(tree, ['a', 'b'])).toBe(true);
    expect(removeAtPath(tree, ['list', '0'])).toBe(false);
    expect(removeAtPath(tree, ['missing', 'x'])).toBe(false);
    expect(tree).toEqual({ a: { c: 'y' }, list: ['y'] });
  });

  it.each([
    ['text', 'on', 'on'],
    ['a number', 13.5, '13.5'],
    ['a boolean', true, 'true'],
    ['a list', ['/a'], '["/a"]'],
    ['null', null, undefined],
    ['nothing', undefined, undefined],
  ] as const)('reads %s as its string form', (_case, value, text) => {
    expect(stringForm(value as never)).toBe(text);
  });
});
