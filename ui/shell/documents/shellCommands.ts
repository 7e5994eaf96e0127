/**
 * The shell's commands as the menu bar and the shortcut dispatcher call them. Entries whose
 * features are not in the program yet are listed in `UNAVAILABLE_ENTRIES`: the menus show
 * them disabled and their shortcuts do nothing.
 */
import type { EditorActionId } from '../../editor/actionIds';
import { t } from '../../locales';
import { dialogs } from '../frame/dialogService';
import { openModalCount } from '../frame/Modal';
import { contextMenus } from '../menus/ContextMenu';
import type { ModalName, ShortcutHandlers } from '../menus/keyDispatcher';
import type { MenuCommands, MenuState } from '../menus/menuTree';
import { shortcutsDialog } from '../menus/ShortcutsDialogHost';
import { announceMode, stepZoom, toggleFullscreen } from '../menus/viewActions';
import { currentPlatform } from '../platform';
import { closeWindow } from '../platformServices';
import { searchDialogs } from '../search/searchDialogs';
import { settingsDialog } from '../settings/dialog/settingsDialogState';
import { currentLanguage, setLanguage } from '../settings/language';
import { setMarkdownTheme } from '../settings/markdownTheme';
import { settings } from '../settings/settingsTable';
import { documentActions, documentSearch, documentStore, editorCommands, openDocumentSearch } from './documentShell';
import type { DocumentState } from './documentStore';
import { exportActions } from './exportShell';
import { toastNotices } from './notices';
import { openFolder, sidebar } from '../workspace/workspaceShell';
import { updates } from '../updates/updateShell';

/** Menu entries (and shortcut actions) of features that come later. */
export const UNAVAILABLE_ENTRIES: ReadonlySet<string> = new Set<string>([]);


function toggleFocusMode(): void {
  documentStore.toggleFocusMode();
  announceMode('focus', documentStore.getState().focusMode);
}

function toggleTypewriterMode(): void {
  documentStore.toggleTypewriterMode();
  announceMode('typewriter', documentStore.getState().typewriterMode);
}

export const menuCommands: MenuCommands = {
  newFile: () => void documentActions.handleNewFile(),
  openFile: () => void documentActions.openFile(),
  openFolder: () => void openFolder(),
  openRecent: (path) => void documentActions.loadFile(path),
  closeFile: () => void documentActions.handleCloseFile(),
  reopenClosed: () => void documentActions.handleReopenClosed(),
  save: () => void documentActions.saveTab(),
  saveAs: () => void documentActions.saveAs(),
  quickOpen: () => searchDialogs.show('quickOpen'),
  exportHtml: () => void exportActions.exportHtml(),
  exportPdf: () => void exportActions.exportPdf(),
  openSettings: (category) => settingsDialog.open(category),
  runEditorAction: (id: EditorActionId) => editorCommands.runEditorAction(id),
  toggleSidebar: () => sidebar.toggle(),
  globalSearch: () => searchDialogs.show('workspaceSearch'),
  showPreview: () => documentStore.setMode(documentStore.getActive().id, 'preview'),
  toggleEditorMode: () => editorCommands.toggleEditorMode(),
  toggleFocusMode,
  toggleTypewriterMode,
  showSidebarTab: (tab) => sidebar.showPanel(tab),
  setMarkdownTheme: (id) => setMarkdownTheme(id),
  showShortcuts: () => shortcutsDialog.show(),
  checkUpdates: () => void updates.check(true),
  showAbout: () => dialogs.showAbout(),
  setLanguage: (language) => setLanguage(language),
  // A close request, as the title bar's close button makes: the closing flow decides.
  quit: () => void closeWindow().catch((failure: unknown) => toastNotices.error(failure)),
};

export const shortcutHandlers: ShortcutHandlers = {
  new: menuCommands.newFile,
  open: menuCommands.openFile,
  save: menuCommands.save,
  saveAs: menuCommands.saveAs,
  closeFile: menuCommands.closeFile,
  reopenClosed: menuCommands.reopenClosed,
  quickOpen: menuCommands.quickOpen,
  settings: () => settingsDialog.open(),
  find: () => openDocumentSearch(false),
  findReplace: () => openDocumentSearch(true),
  globalSearch: menuCommands.globalSearch,
  toggleSidebar: () => sidebar.toggle(),
  toggleMode: menuCommands.toggleEditorMode,
  focusMode: toggleFocusMode,
  typewriterMode: toggleTypewriterMode,
  fullscreen: () => void toggleFullscreen().catch((failure: unknown) => toastNotices.error(failure)),
  zoomIn: () => void stepZoom(1),
  zoomOut: () => void stepZoom(-1),
  quit: menuCommands.quit,
};

/** The modals open now, as the dispatcher wants to know them. An open context menu takes the keys too. */
export function openModals(): ModalName[] {
  const open: ModalName[] = [];
  const search = searchDialogs.current();
  if (search) open.push(search);
  if (openModalCount() > (search ? 1 : 0)) open.push('confirm');
  if (contextMenus.current()) open.push('contextMenu');
  if (documentSearch.get().open) open.push('documentSearch');
  return open;
}

/** The settings `menuState` reads: the menu bar is rebuilt whenever one of them changes. */
export const MENU_SETTINGS = [settings.recent, settings.sidebarTab, settings.markdownTheme, settings.locale] as const;

/** What the menus show for the current documents. */
export function menuState(state: DocumentState): MenuState {
  const active = state.tabs.find((doc) => doc.id === state.activeId) ?? state.tabs[0];
  return {
    platform: currentPlatform(),
    recentFiles: settings.recent.get(),
    canReopen: documentActions.hasReopenable(),
    editable: active.documentEditable,
    sidebarVisible: sidebar.visible.get(),
    sidebarTab: settings.sidebarTab.get(),
    mode: active.mode,
    focusMode: state.focusMode,
    typewriterMode: state.typewriterMode,
    markdownTheme: settings.markdownTheme.get(),
    language: currentLanguage(),
    unavailable: UNAVAILABLE_ENTRIES,
    t: (key) => t(key),
  };
}
