/**
 * One editor panel per real tab (a path, some text or a dismissed welcome); inactive panels
 * stay mounted but hidden. A tab's editor is rebuilt when its revision changes (a reload).
 */
import { Editor } from '../../editor/Editor';
import type { EditorHandle } from '../../editor/editorProps';
import { currentLanguage } from '../settings/language';
import { settings } from '../settings/settingsTable';
import { useSetting } from '../settings/useSetting';
import { survivesActivation, type DocumentRecord } from './documentRecord';
import type { DocumentActions } from './documentActions';
import type { DocumentStore } from './documentStore';
import { useDocumentState } from './useDocumentState';
import { contextMenus } from '../menus/ContextMenu';
import { localFileUrl, openWithDefaultHandler, readClipboardHtml, readClipboardImage, readClipboardText, writeClipboardHtml, writeClipboardText } from '../platformServices';
import { pendingImages } from '../assets';
import { toasts } from '../frame/toastService';
import { dialogs } from '../frame/dialogService';
import { t } from '../../locales';
import { browseImage } from './imagePicking';
import { toastNotices } from './notices';
import { followDocumentLink } from './documentLinks';
import { anchorLine, createOpenAt } from './openAtLine';
import { useMemo } from 'preact/hooks';
import { customStyleSheet } from '../settings/customTheme';
import { aiDialog } from '../ai/aiDialogState';

/** Which panel (document and revision) put each editor into the registry. */
const owners = new Map<string, string>();

interface EditorPanelsProps {
  store: DocumentStore;
  actions: DocumentActions;
  editors: Map<string, EditorHandle>;
  /** The active editor's cursor line and visible range, for the status bar and outline. */
  onCursorLine?: (line: number) => void;
  onViewportRange?: (first: number, last: number) => void;
  /** Opens the find dialog (with its replace row when `replace`). */
  openSearch?: (replace: boolean) => void;
}

/** What every editor borrows from the shell (links open through the panel's document actions). */
function editorServices(
  actions: DocumentActions,
  store: DocumentStore,
  editors: Map<string, EditorHandle>,
  openSearch?: (replace: boolean) => void,
) {
  const openAt = createOpenAt({ store, editors, loadFile: (path, options) => actions.loadFile(path, options) });
  const links = {
    openExternal: openWithDefaultHandler,
    openDocumentLink: openAt.atAnchor,
    goToAnchor: (anchor: string) => {
      const active = store.getActive();
      const editor = editors.get(active.id);
      const line = editor ? anchorLine(editor, anchor) : null;
      if (editor && line !== null) editor.scrollToLine(line);
    },
    showError: (message: string) => toastNotices.error(message),
  };
  return {
    showContextMenu: contextMenus.show,
    localFileUrl,
    customStyleSheet,
    pendingImages,
    readClipboardText,
    readClipboardImage,
    readClipboardHtml,
    writeClipboardText,
    showMessage: (text: string) => toasts.show(text, 'info'),
    pickLink: (text: string) => dialogs.pickLink(text),
    pickImage: (alt: string, path?: string) => dialogs.pickImage(alt, () => browseImage(store.getActive().path), path),
    writeClipboardHtml,
    pickTableSize: () => dialogs.pickTableSize(),
    confirmTableDelete: () =>
      settings.confirmDelete.get() ? dialogs.confirm({ message: t('confirm.deleteTable') }) : Promise.resolve(true),
    notify: (kind: 'info' | 'error', message: unknown) =>
      kind === 'info' ? toastNotices.info(String(message)) : toastNotices.error(message),
    requestSearch: openSearch,
    openLink: (target: string, filePath: string | null) => followDocumentLink(target, filePath, links),
  };
}

export function EditorPanels({ store, actions, editors, onCursorLine, onViewportRange, openSearch }: EditorPanelsProps) {
  const state = useDocumentState(store);
  const language = currentLanguage();
  const lineNumbers = useSetting(settings.lineNumbers);
  const wordWrap = useSetting(settings.wordWrap);
  const tabSize = useSetting(settings.tabSize);
  const spellCheck = useSetting(settings.spellCheck);
  const aiEnabled = useSetting(settings.aiEnabled);
  const services = useMemo(() => editorServices(actions, store, editors, openSearch), [actions, store, editors, openSearch]);

  const panel = (doc: DocumentRecord) => {
    const active = doc.id === state.activeId;
    const key = `${doc.id}:${doc.revision}`;
    return (
      <div key={key} class="editor-panel" data-doc-id={doc.id} hidden={!active}>
        <Editor
          ref={(handle: EditorHandle | null) => {
            // A rebuilt editor may mount before the old one goes; only the owner removes it.
            if (handle) {
              editors.set(doc.id, handle);
              owners.set(doc.id, key);
            } else if (owners.get(doc.id) === key) {
              editors.delete(doc.id);
              owners.delete(doc.id);
            }
          }}
          documentId={doc.id}
          initialViewState={doc.viewState ?? null}
          active={active}
          locale={language}
          value={doc.content}
          mode={doc.mode}
          filePath={doc.path}
          typewriter={state.typewriterMode}
          lineNumbers={lineNumbers}
          wordWrap={wordWrap}
          tabSize={tabSize}
          spellCheck={spellCheck}
          readOnly={!doc.documentEditable}
          aiEnabled={aiEnabled}
          onAiRequest={(selection) => aiDialog.open(doc.id, selection)}
          onChange={(text) => {
            if (store.find(doc.id)?.documentEditable) store.updateContent(doc.id, text);
          }}
          onModeChange={(mode) => store.setMode(doc.id, mode)}
          onCursorLine={(line) => active && onCursorLine?.(line)}
          onViewportRange={(first, last) => active && onViewportRange?.(first, last)}
          onOpenMarkdown={(text, path) => {
            if (path) void actions.loadFile(path, { external: true });
            else actions.openText(text);
          }}
          services={services}
        />
      </div>
    );
  };

  return <div class="editor-panels">{state.tabs.filter(survivesActivation).map(panel)}</div>;
}
