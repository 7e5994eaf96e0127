/**
 * The application frame, top to bottom: the title bar; the body with the main area (tab bar,
 * edit/preview button, welcome screen or editor panels); the status bar. Notices and dialogs
 * lie above everything.
 */
import { useEffect, useState } from 'preact/hooks';

import '../styles/frame.css';
import '../styles/documents.css';
import '../styles/sidebar.css';
import '../styles/updates.css';
import { AiDialogHost } from './ai/AiDialogHost';
import { DocumentAccessButton } from './documents/DocumentAccessButton';
import { isPlaceholder } from './documents/documentRecord';
import {
  documentActions,
  documentEditors,
  documentSearch,
  documentStore,
  openDocumentSearch,
  startDocumentShell,
  startupSettled,
} from './documents/documentShell';
import { DocumentSearchHost } from './documents/documentSearchShell';
import { EditorPanels } from './documents/EditorPanels';
import { toastNotices } from './documents/notices';
import { installReadOnlyTypingNotice } from './documents/readOnlyTypingNotice';
import { installSelectAllKey } from './documents/selectAllKey';
import { MENU_SETTINGS, menuCommands, menuState, openModals, shortcutHandlers } from './documents/shellCommands';
import { TabBar } from './documents/TabBar';
import { useDocumentState } from './documents/useDocumentState';
import { DialogHost } from './frame/dialogService';
import { isAnyModalOpen } from './frame/Modal';
import { StatusBar } from './frame/StatusBar';
import { TitleBar } from './frame/TitleBar';
import { UpdateControl } from './updates/UpdateControl';
import { startAutomaticUpdateChecks, updates } from './updates/updateShell';
import { ToastHost } from './frame/ToastHost';
import { ExportProgressRow } from './documents/ExportProgressRow';
import { useLanguage } from './frame/useLanguage';
import { WelcomeScreen } from './frame/WelcomeScreen';
import { useShortcutDispatcher } from './menus/keyDispatcher';
import { ContextMenuHost } from './menus/ContextMenu';
import { menuBarAccess } from './menus/menuAccess';
import { MenuBar } from './menus/MenuBar';
import { buildMenuTree } from './menus/menuTree';
import { ShortcutsDialogHost } from './menus/ShortcutsDialogHost';
import { SearchDialogsHost } from './search/SearchDialogsHost';
import { SettingsDialogHost } from './settings/dialog/SettingsDialogHost';
import { settingsDialog } from './settings/dialog/settingsDialogState';
import { settings } from './settings/settingsTable';
import { useSetting, useSettings } from './settings/useSetting';
import { reportCursorLine, reportViewportRange } from './outline/editorPosition';
import { reloadFromDisk, startOutsideChanges } from './outsideChanges/outsideChangesShell';
import { ReloadDialogHost } from './outsideChanges/ReloadDialog';
import { FileConflictHost } from './workspace/FileConflictDialog';
import { Sidebar } from './workspace/Sidebar';
import { useObservable } from './workspace/useObservable';
import { openFolder, sidebar, startWorkspaceShell } from './workspace/workspaceShell';

export function App() {
  // Every visible text comes from the locale tables: a language change renders the shell anew.
  useLanguage();
  const state = useDocumentState(documentStore);
  useSettings(MENU_SETTINGS);
  const recentFiles = useSetting(settings.recent);
  const showStatusBar = useSetting(settings.showStatusBar);
  const [cursorLine, setCursorLine] = useState(1);
  const active = documentStore.getActive();
  const [started, setStarted] = useState(false);
  const welcome = isPlaceholder(active);
  const sidebarVisible = useObservable(sidebar.visible);

  useEffect(() => {
    const stop = startDocumentShell();
    void startupSettled.then(() => setStarted(true));
    return stop;
  }, []);
  useEffect(() => startWorkspaceShell({ restore: true }), []);
  useEffect(() => startOutsideChanges(), []);
  useEffect(() => startAutomaticUpdateChecks(), []);
  useShortcutDispatcher({ handlers: shortcutHandlers, openModals, menuBar: menuBarAccess });
  // Select All with no text field or editor focused selects the active document.
  useEffect(
    () =>
      installSelectAllKey(() => {
        const doc = documentStore.getActive();
        const editor = isPlaceholder(doc) || isAnyModalOpen() ? undefined : documentEditors.get(doc.id);
        return editor?.runAction('selectAll') === 'done';
      }),
    [],
  );
  useEffect(
    () => installReadOnlyTypingNotice({ store: documentStore, notices: toastNotices, modalOpen: isAnyModalOpen }),
    [],
  );
  // When the welcome screen goes, the editor takes the keyboard on the next frame.
  useEffect(() => {
    if (!welcome) requestAnimationFrame(() => documentEditors.get(documentStore.getActive().id)?.focus());
  }, [welcome]);

  const classes = ['app', state.focusMode && 'focus-mode', state.typewriterMode && 'typewriter-mode'].filter(Boolean).join(' ');
  return (
    <div class={classes}>
      <TitleBar
        path={active.path}
        dirty={active.dirty}
        menuBar={
          <MenuBar
            menus={buildMenuTree(menuState(state), menuCommands)}
            onReturnFocus={() => documentEditors.get(documentStore.getActive().id)?.focus()}
          />
        }
        updateControl={<UpdateControl controller={updates} />}
      />
      <div class="app-body">
        {sidebarVisible && !state.focusMode && <Sidebar />}
        <main class="main">
          {!state.focusMode && <TabBar store={documentStore} actions={documentActions} />}
          <DocumentAccessButton store={documentStore} editors={documentEditors} />
          {welcome && started && (
            <WelcomeScreen
              recentFiles={recentFiles}
              onNewFile={() => documentActions.handleNewFile()}
              onOpenFile={() => void documentActions.openFile()}
              onOpenRecent={(path) => void documentActions.loadFile(path)}
              onOpenSample={() => void documentActions.openSample()}
              onOpenFolder={() => void openFolder()}
              onOpenSettings={() => settingsDialog.open()}
            />
          )}
          <div class="editor-area" hidden={welcome}>
            <EditorPanels
              store={documentStore}
              actions={documentActions}
              editors={documentEditors}
              onCursorLine={(line) => {
                setCursorLine(line);
                reportCursorLine(line);
              }}
              onViewportRange={reportViewportRange}
              openSearch={openDocumentSearch}
            />
          </div>
        </main>
      </div>
      {showStatusBar && (
        <StatusBar
          mode={active.mode}
          text={active.content}
          path={active.path}
          dirty={active.dirty}
          readOnly={!isPlaceholder(active) && !active.documentEditable}
          focusMode={state.focusMode}
          typewriterMode={state.typewriterMode}
          cursorLine={cursorLine}
        />
      )}
      <ToastHost />
      <ExportProgressRow />
      <DialogHost />
      <DocumentSearchHost search={documentSearch} store={documentStore} editors={documentEditors} />
      <ShortcutsDialogHost />
      <SearchDialogsHost onOpenFolder={() => void openFolder()} />
      <SettingsDialogHost />
      <AiDialogHost store={documentStore} editors={documentEditors} />
      <ContextMenuHost />
      <FileConflictHost />
      <ReloadDialogHost onReload={() => void reloadFromDisk()} />
    </div>
  );
}
