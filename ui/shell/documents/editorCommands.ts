/**
 * Mode switching and editor actions on the active document, as menus and shortcuts call them.
 * A read-only document refuses every action that would change it.
 */
import { READ_ONLY_ACTIONS, type EditorActionId } from '../../editor/actionIds';
import type { EditorHandle } from '../../editor/editorProps';
import { t } from '../../locales';
import type { Notices } from './documentDeps';
import type { DocumentStore } from './documentStore';

export interface EditorCommandDeps {
  store: DocumentStore;
  editors: Map<string, EditorHandle>;
  notices: Notices;
  /** Opens document search (with the replace row when `replace`). */
  openSearch?: (replace: boolean) => void;
}

/**
 * Flips the active document between preview and source; a read-only one stays in preview
 * and says how to make it editable.
 */
export function toggleEditorMode({ store, notices }: EditorCommandDeps): void {
  const doc = store.getActive();
  if (!doc.documentEditable) {
    notices.info(t('toast.previewReadOnly'));
    return;
  }
  store.setMode(doc.id, doc.mode === 'preview' ? 'source' : 'preview');
}

/** Runs an editor action on the active document. */
export function runEditorAction(deps: EditorCommandDeps, id: EditorActionId | (string & {})): void {
  if (id === 'find' || id === 'findReplace') {
    deps.openSearch?.(id === 'findReplace');
    return;
  }
  const doc = deps.store.getActive();
  if (!doc.documentEditable && !READ_ONLY_ACTIONS.includes(id as EditorActionId)) {
    deps.notices.info(t('toast.previewReadOnly'));
    return;
  }
  deps.editors.get(doc.id)?.runAction(id);
}
