/**
 * The menu bar's menu tree, built from the shell's state and commands. Shortcut labels are
 * fixed texts (they do not follow rebinding). While the active document is not editable,
 * the entries that would change it are disabled.
 */
import type { EditorActionId } from '../../editor/actionIds';
import type { Language, LocaleKey } from '../../locales/translate';
import type { Platform } from '../platform';
import { MARKDOWN_THEME_GROUPS, type MarkdownThemeId } from '../settings/markdownThemes';
import type { SidebarTab } from '../settings/settingsTable';
import { languageEntries } from './languageMenu';
import { withMnemonics } from './menuMnemonics';
import type { Menu, MenuEntry, MenuItem } from './menuModel';
import { findReplaceMenuLabel, primaryLabel, redoLabel } from './shortcuts';
import { fileNameOf } from '../frame/windowTitle';

/** How many recent files the Open Recent submenu lists. */
export const OPEN_RECENT_LIMIT = 10;

/** The settings dialog's categories a menu can open it on. */
export type SettingsCategory = 'general' | 'appearance';

/** What the menus show. */
export interface MenuState {
  platform: Platform;
  /** Recent files, newest first. */
  recentFiles: readonly string[];
  /** The reopen slot holds a closed document. */
  canReopen: boolean;
  /** The active document may be edited. */
  editable: boolean;
  sidebarVisible: boolean;
  sidebarTab: SidebarTab;
  mode: 'preview' | 'source';
  focusMode: boolean;
  typewriterMode: boolean;
  markdownTheme: MarkdownThemeId;
  /** The interface language. */
  language: Language;
  /** Entry ids whose features are not available yet; shown disabled. */
  unavailable?: ReadonlySet<string>;
  t: (key: LocaleKey) => string;
}

/** What the entries do. */
export interface MenuCommands {
  newFile(): void;
  openFile(): void;
  openFolder(): void;
  openRecent(path: string): void;
  closeFile(): void;
  reopenClosed(): void;
  save(): void;
  saveAs(): void;
  quickOpen(): void;
  exportHtml(): void;
  exportPdf(): void;
  openSettings(category: SettingsCategory): void;
  runEditorAction(id: EditorActionId): void;
  toggleSidebar(): void;
  globalSearch(): void;
  /** Sets the active tab's mode to preview. */
  showPreview(): void;
  toggleEditorMode(): void;
  toggleFocusMode(): void;
  toggleTypewriterMode(): void;
  showSidebarTab(tab: SidebarTab): void;
  setMarkdownTheme(id: MarkdownThemeId): void;
  showShortcuts(): void;
  checkUpdates(): void;
  showAbout(): void;
  /** Stores and applies an interface language. */
  setLanguage(language: Language): void;
  /** Closes the window through its closing flow, as its close button does. */
  quit(): void;
}

const SEPARATOR: MenuEntry = { kind: 'separator' };

/** The menus of the bar, in order: File, Edit, Paragraph, Format, View, Theme, Help. */
export function buildMenuTree(state: MenuState, commands: MenuCommands): Menu[] {
  const { t } = state;
  const mac = state.platform === 'mac';
  const key = (k: string) => primaryLabel(k, mac);
  const readOnly = !state.editable;
  const item = (id: string, label: LocaleKey, run: () => void, extra: Partial<MenuItem> = {}): MenuItem => ({
    kind: 'item',
    id,
    label: t(label),
    run,
    ...extra,
    disabled: extra.disabled || state.unavailable?.has(id) || undefined,
  });
  /** An editor action; `locked` disables it for a read-only document. */
  const action = (id: EditorActionId, label: LocaleKey, shortcut?: string, locked = readOnly) =>
    item(id, label, () => commands.runEditorAction(id), { shortcut, disabled: locked });

  const recent = state.recentFiles.slice(0, OPEN_RECENT_LIMIT);
  const file: MenuEntry[] = [
    item('new', 'menu.new', commands.newFile, { shortcut: key('N') }),
    item('open', 'menu.open', commands.openFile, { shortcut: key('O') }),
    item('openFolder', 'menu.openFolder', commands.openFolder),
    ...(recent.length > 0
      ? [
          {
            kind: 'submenu',
            id: 'openRecent',
            label: t('menu.openRecent'),
            entries: recent.map((path) =>
              item(`recent:${path}`, 'menu.openRecent', () => commands.openRecent(path), { label: fileNameOf(path), title: path }),
            ),
          } satisfies MenuEntry,
        ]
      : []),
    SEPARATOR,
    item('closeFile', 'menu.close', commands.closeFile, { shortcut: key('W') }),
    ...(state.canReopen ? [item('reopenClosed', 'menu.reopenClosed', commands.reopenClosed, { shortcut: key('Shift+T') })] : []),
    SEPARATOR,
    item('save', 'menu.save', commands.save, { shortcut: key('S') }),
    item('saveAs', 'menu.saveAs', commands.saveAs, { shortcut: key('Shift+S') }),
    item('quickOpen', 'menu.quickOpen', commands.quickOpen, { shortcut: key('P') }),
    SEPARATOR,
    item('exportHtml', 'menu.exportHtml', commands.exportHtml),
    item('exportPdf', 'menu.exportPdf', commands.exportPdf, { disabled: state.platform === 'linux' }),
    SEPARATOR,
    item('settings', 'menu.settings', () => commands.openSettings('general'), { shortcut: key(',') }),
    SEPARATOR,
    item('quit', 'menu.quit', commands.quit, { shortcut: key('Q') }),
  ];

  const edit: MenuEntry[] = [
    action('undo', 'menu.undo', key('Z')),
    action('redo', 'menu.redo', redoLabel(mac)),
    SEPARATOR,
    action('cut', 'menu.cut', key('X')),
    action('copy', 'menu.copy', key('C'), false),
    action('paste', 'menu.paste', key('V')),
    action('selectAll', 'menu.selectAll', key('A'), false),
    SEPARATOR,
    action('find', 'menu.find', key('F'), false),
    action('findReplace', 'menu.findReplace', findReplaceMenuLabel(mac)),
  ];

  const headings = ([1, 2, 3, 4, 5, 6] as const).map((level) =>
    action(`heading${level}`, `menu.heading${level}`, key(String(level))),
  );
  const tableEdit: MenuEntry[] = [
    action('tableRowBelow', 'table.toolbar.insertRowBelow'),
    action('tableRowAbove', 'table.toolbar.insertRowAbove'),
    action('tableRowDelete', 'table.toolbar.deleteRow'),
    SEPARATOR,
    action('tableColLeft', 'table.toolbar.insertColLeft'),
    action('tableColRight', 'table.toolbar.insertColRight'),
    action('tableColDelete', 'table.toolbar.deleteCol'),
    SEPARATOR,
    action('tableAlignLeft', 'table.toolbar.alignLeft'),
    action('tableAlignCenter', 'table.toolbar.alignCenter'),
    action('tableAlignRight', 'table.toolbar.alignRight'),
    SEPARATOR,
    action('tableDelete', 'table.toolbar.delete'),
  ];
  const paragraph: MenuEntry[] = [
    ...headings,
    action('paragraph', 'menu.paragraphText', key('0')),
    SEPARATOR,
    action('bulletList', 'menu.bulletList', key('Shift+8')),
    action('orderedList', 'menu.orderedList', key('Shift+7')),
    action('taskList', 'menu.taskList', key('Shift+X')),
    SEPARATOR,
    action('blockquote', 'menu.blockquote', key('Shift+Q')),
    action('hr', 'menu.hr'),
    action('codeBlock', 'menu.codeBlock', key('Shift+K')),
    action('toc', 'menu.toc'),
    action('table', 'menu.table', key('T')),
    { kind: 'submenu', id: 'tableEdit', label: t('menu.tableEdit'), disabled: readOnly || undefined, entries: tableEdit },
    action('mathBlock', 'menu.mathBlock', key('Shift+M')),
    action('mermaid', 'menu.mermaid'),
  ];

  const format: MenuEntry[] = [
    action('bold', 'menu.bold', key('B')),
    action('italic', 'menu.italic', key('I')),
    action('strikethrough', 'menu.strikethrough'),
    action('inlineCode', 'menu.inlineCode', key('Shift+`')),
    action('highlight', 'menu.highlight'),
    action('underline', 'menu.underline'),
    action('superscript', 'menu.superscript'),
    action('subscript', 'menu.subscript'),
    SEPARATOR,
    action('link', 'menu.link', key('K')),
    action('image', 'menu.image', key('Shift+I')),
    action('copyHtml', 'menu.copyHtml', undefined, false),
  ];

  const sidebarOn = (tab: SidebarTab) => state.sidebarVisible && state.sidebarTab === tab;
  const view: MenuEntry[] = [
    item('toggleSidebar', 'menu.sidebar', commands.toggleSidebar, { shortcut: key('Shift+L'), checked: state.sidebarVisible }),
    item('globalSearch', 'menu.globalSearch', commands.globalSearch, { shortcut: key('Shift+F') }),
    SEPARATOR,
    item('preview', 'menu.preview', commands.showPreview, { checked: state.mode === 'preview' }),
    item('source', 'menu.source', commands.toggleEditorMode, { shortcut: key('/'), checked: state.mode === 'source', disabled: readOnly }),
    SEPARATOR,
    item('focusMode', 'menu.focus', commands.toggleFocusMode, { shortcut: 'F8', checked: state.focusMode }),
    item('typewriterMode', 'menu.typewriter', commands.toggleTypewriterMode, { shortcut: 'F9', checked: state.typewriterMode }),
    SEPARATOR,
    item('sidebarFiles', 'menu.files', () => commands.showSidebarTab('files'), { checked: sidebarOn('files') }),
    item('sidebarOutline', 'menu.outline', () => commands.showSidebarTab('outline'), { checked: sidebarOn('outline') }),
    item('sidebarRecent', 'menu.recent', () => commands.showSidebarTab('recent'), { checked: sidebarOn('recent') }),
    SEPARATOR,
    ...languageEntries(state.language, commands.setLanguage, t),
  ];

  const theme: MenuEntry[] = [];
  for (const group of MARKDOWN_THEME_GROUPS) {
    for (const id of group.themes) {
      theme.push(
        item(`theme:${id}`, `settings.markdownTheme.${id}` as LocaleKey, () => commands.setMarkdownTheme(id), {
          checked: state.markdownTheme === id,
        }),
      );
    }
    theme.push(SEPARATOR);
  }
  theme.push(item('themeSettings', 'menu.themeSettings', () => commands.openSettings('appearance')));

  const help: MenuEntry[] = [
    item('shortcuts', 'menu.shortcuts', commands.showShortcuts),
    item('checkUpdates', 'menu.checkUpdates', commands.checkUpdates),
    item('about', 'menu.about', commands.showAbout),
  ];

  return withMnemonics([
    { id: 'file', label: t('menu.file'), entries: file },
    { id: 'edit', label: t('menu.edit'), entries: edit },
    { id: 'paragraph', label: t('menu.paragraph'), entries: paragraph },
    { id: 'format', label: t('menu.format'), entries: format },
    { id: 'view', label: t('menu.view'), entries: view },
    { id: 'theme', label: t('menu.theme'), entries: theme },
    { id: 'help', label: t('menu.help'), entries: help },
  ]);
}
