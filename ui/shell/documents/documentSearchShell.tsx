/**
 * The shell's side of find and replace: opening the dialog for the active document (once; a
 * second request keeps the typed query and only shows the replace row or takes the focus),
 * and storing the text it hands back.
 */
import { useEffect, useState } from 'preact/hooks';

import { DocumentSearchDialog } from '../../editor/findReplace/DocumentSearchDialog';
import type { EditorHandle } from '../../editor/editorProps';
import { replacedFileText } from '../../editor/textReplacement';
import type { DocumentStore } from './documentStore';
import { isPlaceholder } from './documentRecord';
import { useDocumentState } from './useDocumentState';

/** Whether the dialog is open, and what the shell asked of it. */
export interface DocumentSearchState {
  open: boolean;
  initialQuery: string;
  replace: boolean;
  /** Grow with each request, so an open dialog can answer the next one. */
  replaceRequests: number;
  focusRequests: number;
}

/** The find dialog's state with its requests. */
export function createDocumentSearch() {
  let state: DocumentSearchState = { open: false, initialQuery: '', replace: false, replaceRequests: 0, focusRequests: 0 };
  const listeners = new Set<() => void>();
  const publish = (next: DocumentSearchState) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    get: () => state,
    /** Opens the dialog (or asks the open one for the replace row and the focus). */
    open(replace: boolean, selectedText: () => string) {
      const asked = { focusRequests: state.focusRequests + 1, replaceRequests: state.replaceRequests + (replace ? 1 : 0) };
      if (state.open) publish({ ...state, ...asked });
      else publish({ ...state, ...asked, open: true, replace, initialQuery: selectedText().trim() });
    },
    close() {
      if (state.open) publish({ ...state, open: false });
    },
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

/** A find dialog's state and requests. */
export type DocumentSearch = ReturnType<typeof createDocumentSearch>;

/** Props of `DocumentSearchHost`. */
export interface DocumentSearchHostProps {
  search: DocumentSearch;
  store: DocumentStore;
  editors: Map<string, EditorHandle>;
}

/** Shows the find dialog for the active document while it is open. */
export function DocumentSearchHost({ search, store, editors }: DocumentSearchHostProps) {
  const [state, setState] = useState(search.get());
  useEffect(() => search.subscribe(() => setState(search.get())), [search]);
  const documents = useDocumentState(store);
  const doc = documents.tabs.find((tab) => tab.id === documents.activeId);
  if (!state.open || !doc || isPlaceholder(doc)) return null;
  const editor = () => editors.get(doc.id);
  return (
    <DocumentSearchDialog
      text={doc.content}
      editable={doc.documentEditable}
      initialQuery={state.initialQuery}
      replace={state.replace}
      replaceRequests={state.replaceRequests}
      focusRequests={state.focusRequests}
      onPreview={(range) => editor()?.previewSearchMatch(range)}
      onReplaceContent={(replacement, line) => {
        if (!store.find(doc.id)?.documentEditable) return;
        // The editor takes the replaced ranges as one change and reports the new text; the
        // whole text is stored directly only where it cannot, with the file's line breaks.
        if (!editor()?.takeReplacement(replacement)) {
          const replaced = replacedFileText(store.find(doc.id)?.content ?? '', replacement);
          // A text changed since the search (none should be) is left as it is.
          if (replaced === null) return;
          store.updateContent(doc.id, replaced);
        }
        requestAnimationFrame(() => editor()?.scrollToLine(line));
      }}
      onClose={() => {
        search.close();
        editor()?.focus();
      }}
    />
  );
}
