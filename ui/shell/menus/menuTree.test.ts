import { describe, expect, test, vi } from 'vitest';

import { translate } from '../../locales/translate';
import { allItems, type Menu, type MenuEntry, type MenuSubmenu } from './menuModel';
import { buildMenuTree, type MenuCommands, type MenuState } from './menuTree';

const state = (over: Partial<MenuState> = {}): MenuState => ({
  platform: 'linux',
  recentFiles: [],
  canReopen: false,
  editable: true,
  sidebarVisible: true,
  sidebarTab: 'files',
  mode: 'preview',
  focusMode: false,
  typewriterMode: false,
  markdownTheme: 'github',
  language: 'en',
  t: (key) => translate('en', key),
  ...over,
});

function fakeCommands() {
  return new Proxy({} as Record<string, ReturnType<typeof vi.fn>>, {
    get: (target, name: string) => (target[name] ??= vi.fn()),
  });
}

const menu = (menus: Menu[], id: string) => menus.find((m) => m.id === id)!;
const enabledIds = (entries: readonly MenuEntry[]) => allItems(entries).filter((i) => !i.disabled).map((i) => i.id);
const entry = (menus: Menu[], menuId: string, id: string) => allItems(menu(menus, menuId).entries).find((i) => i.id === id)!;

describe('menu tree', () => {
  test('the bar has its seven menus in order', () => {
    expect(buildMenuTree(state(), fakeCommands() as unknown as MenuCommands).map((m) => m.label)).toEqual([
      'File',
      'Edit',
      'Paragraph',
      'Format',
      'View',
      'Theme',
      'Help',
    ]);
  });

  test('each menu has its own access letter, one its English title holds', () => {
    const menus = buildMenuTree(state(), fakeCommands() as unknown as MenuCommands);
    expect(menus.map((m) => m.mnemonic)).toEqual(['F', 'E', 'P', 'O', 'V', 'T', 'H']);
    for (const m of menus) expect(m.label.toUpperCase()).toContain(m.mnemonic);
  });

  test('a read-only document leaves only reading entries enabled', () => {
    const menus = buildMenuTree(state({ editable: false }), fakeCommands() as unknown as MenuCommands);
    expect(enabledIds(menu(menus, 'edit').entries)).toEqual(['copy', 'selectAll', 'find']);
    expect(enabledIds(menu(menus, 'paragraph').entries)).toEqual([]);
    expect((menu(menus, 'paragraph').entries.find((e) => e.kind === 'submenu') as MenuSubmenu).disabled).toBe(true);
    expect(enabledIds(menu(menus, 'format').entries)).toEqual(['copyHtml']);
    expect(entry(menus, 'view', 'source').disabled).toBe(true);
    expect(entry(menus, 'view', 'preview').disabled).toBeFalsy();
  });

  test('an editable document enables every editing entry', () => {
    const menus = buildMenuTree(state(), fakeCommands() as unknown as MenuCommands);
    for (const id of ['edit', 'paragraph', 'format']) {
      expect(allItems(menu(menus, id).entries).every((i) => !i.disabled)).toBe(true);
    }
  });

  test.each([
    [0, 0, false],
    [3, 3, false],
    [30, 10, true],
  ])('with %i recent files Open Recent lists %i; Reopen shows only with a closed document', (count, listed, canReopen) => {
    const recentFiles = Array.from({ length: count }, (_, i) => `/docs/n${i}.md`);
    const commands = fakeCommands();
    const menus = buildMenuTree(state({ recentFiles, canReopen }), commands as unknown as MenuCommands);
    const file = menu(menus, 'file').entries;
    const submenu = file.find((e): e is MenuSubmenu => e.kind === 'submenu' && e.id === 'openRecent');
    expect(submenu?.entries.length ?? 0).toBe(listed);
    expect(allItems(file).some((i) => i.id === 'reopenClosed')).toBe(canReopen);
    if (submenu) {
      const first = submenu.entries[0];
      expect(first).toMatchObject({ label: 'n0.md', title: '/docs/n0.md' });
      (first as { run: () => void }).run();
      expect(commands.openRecent).toHaveBeenCalledWith('/docs/n0.md');
    }
  });

  test.each([
    ['linux', true, 'Ctrl+S', 'Ctrl+Y / Ctrl+Shift+Z', 'Ctrl+H'],
    ['mac', false, '⌘+S', '⌘+Shift+Z', '⌘+⌥+F'],
  ] as const)('on %s: PDF disabled %s, fixed labels', (platform, pdfDisabled, save, redo, findReplace) => {
    const menus = buildMenuTree(state({ platform }), fakeCommands() as unknown as MenuCommands);
    expect(!!entry(menus, 'file', 'exportPdf').disabled).toBe(pdfDisabled);
    expect(entry(menus, 'file', 'save').shortcut).toBe(save);
    expect(entry(menus, 'edit', 'redo').shortcut).toBe(redo);
    expect(entry(menus, 'edit', 'findReplace').shortcut).toBe(findReplace);
  });

  test('check marks follow the state and entries run their commands', () => {
    const commands = fakeCommands();
    const menus = buildMenuTree(
      state({ sidebarTab: 'outline', mode: 'source', focusMode: true, markdownTheme: 'nord' }),
      commands as unknown as MenuCommands,
    );
    const checked = (id: string) =>
      allItems(menu(menus, id).entries)
        .filter((i) => i.checked)
        .map((i) => i.id);
    expect(checked('view')).toEqual(['toggleSidebar', 'source', 'focusMode', 'sidebarOutline', 'language:en']);
    expect(checked('theme')).toEqual(['theme:nord']);
    entry(menus, 'paragraph', 'heading2').run();
    entry(menus, 'theme', 'themeSettings').run();
    entry(menus, 'theme', 'theme:vue').run();
    expect(commands.runEditorAction).toHaveBeenCalledWith('heading2');
    expect(commands.openSettings).toHaveBeenCalledWith('appearance');
    expect(commands.setMarkdownTheme).toHaveBeenCalledWith('vue');
  });

  test.each(['zh', 'en'] as const)('View offers the two languages as a radio pair ticked by %s', (language) => {
    const commands = fakeCommands();
    const menus = buildMenuTree(state({ language }), commands as unknown as MenuCommands);
    const view = menu(menus, 'view').entries;
    const pair = view.slice(-2);
    expect(view[view.length - 3]).toEqual({ kind: 'separator' });
    expect(pair).toMatchObject([
      { id: 'language:zh', label: '中文', radio: true, checked: language === 'zh' },
      { id: 'language:en', label: 'English', radio: true, checked: language === 'en' },
    ]);
    entry(menus, 'view', language === 'zh' ? 'language:en' : 'language:zh').run();
    expect(commands.setLanguage).toHaveBeenCalledWith(language === 'zh' ? 'en' : 'zh');
  });

  test.each([
    ['linux', 'Ctrl+Q'],
    ['mac', '⌘+Q'],
  ] as const)('File ends with Quit (%s: %s), which runs the closing flow', (platform, shortcut) => {
    const commands = fakeCommands();
    const menus = buildMenuTree(state({ platform }), commands as unknown as MenuCommands);
    const file = menu(menus, 'file').entries;
    expect(file[file.length - 1]).toMatchObject({ id: 'quit', label: 'Quit', shortcut });
    expect(file[file.length - 2]).toEqual({ kind: 'separator' });
    entry(menus, 'file', 'quit').run();
    expect(commands.quit).toHaveBeenCalledOnce();
  });

  test('unavailable features are shown disabled', () => {
    const menus = buildMenuTree(state({ unavailable: new Set(['exportHtml', 'checkUpdates']) }), fakeCommands() as unknown as MenuCommands);
    expect(entry(menus, 'file', 'exportHtml').disabled).toBe(true);
    expect(entry(menus, 'help', 'checkUpdates').disabled).toBe(true);
    expect(entry(menus, 'help', 'about').disabled).toBeFalsy();
  });
});
