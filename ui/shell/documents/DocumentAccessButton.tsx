/**
 * The corner button that switches the active document between editing and read-only. It
 * names the state it switches to; switched to editing, the document takes the keyboard, so
 * typing goes on where the read-only notice left the user.
 */
import { t } from '../../locales';
import type { EditorHandle } from '../../editor/editorProps';
import { isPlaceholder } from './documentRecord';
import type { DocumentStore } from './documentStore';
import { toastNotices } from './notices';
import { useDocumentState } from './useDocumentState';

export function DocumentAccessButton({ store, editors }: { store: DocumentStore; editors: Map<string, EditorHandle> }) {
  const state = useDocumentState(store);
  const doc = state.tabs.find((tab) => tab.id === state.activeId) ?? state.tabs[0];
  if (isPlaceholder(doc)) return null;

  function toggle(): void {
    if (doc.documentEditable) {
      store.setMode(doc.id, 'preview');
      store.setDocumentOptions(doc.id, { documentEditable: false });
      toastNotices.info(t('toast.previewMode'));
    } else {
      store.setDocumentOptions(doc.id, { documentEditable: true });
      editors.get(doc.id)?.resetContent(doc.content);
      toastNotices.info(t('toast.editMode'));
      // After the editor has taken the editable state from the next render.
      requestAnimationFrame(() => editors.get(doc.id)?.focus());
    }
  }

  return (
    <button type="button" class="doc-access" onClick={toggle}>
      {doc.documentEditable ? t('documentAccess.preview') : t('documentAccess.edit')}
    </button>
  );
}
