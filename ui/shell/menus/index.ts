/** Menus and keyboard shortcuts: the menu bar, the global key dispatcher, the shortcuts dialog and the context menu. */
import '../../styles/frame.css';

export * from './shortcuts';
export { recordShortcutKey, type RecordingStep } from './shortcutRecorder';
export { shortcutStore, createShortcutStore, useShortcutMap, type ShortcutStore } from './shortcutStore';
export {
  decideShortcut,
  dispatchShortcutKey,
  installShortcutDispatcher,
  matchShortcut,
  useShortcutDispatcher,
  beginShortcutRecording,
  type ModalName,
  type ShortcutDecision,
  type ShortcutDispatcherOptions,
  type ShortcutHandlers,
} from './keyDispatcher';
export { stepZoom, nextZoom, toggleFullscreen, announceMode, ZOOM_MAX, ZOOM_MIN, ZOOM_STEP } from './viewActions';
export { allItems, type Menu, type MenuEntry, type MenuItem, type MenuSubmenu, type MenuSeparator } from './menuModel';
export { buildMenuTree, OPEN_RECENT_LIMIT, type MenuCommands, type MenuState, type SettingsCategory } from './menuTree';
export { MenuBar, type MenuBarProps } from './MenuBar';
export { createMenuBarAccess, menuAccessKey, menuBarAccess, type MenuAccessKey, type MenuBarAccess } from './menuAccess';
export { MENU_MNEMONICS, mnemonicLabel, withMnemonics } from './menuMnemonics';
export { menuKey, openedMenu, type MenuKeyResult, type MenuPosition } from './menuNavigation';
export { placeAtPoint, placeDropdown, placeSubmenu, type Placement } from './menuPlacement';
export { ShortcutsDialog, type ShortcutsDialogProps } from './ShortcutsDialog';
export { shortcutGroups, type ShortcutGroup, type ShortcutRow } from './shortcutRows';
export {
  ContextMenu,
  ContextMenuHost,
  contextMenus,
  createContextMenuService,
  type ContextMenuProps,
  type ContextMenuService,
} from './ContextMenu';
export { menuKeyMatches, type MenuKeyEvent } from './contextMenuKeys';
