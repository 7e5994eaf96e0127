/**
 * Typing into a read-only document changes nothing; the first time it happens in a
 * document, a notice says how to make that document editable. Later keys in the same
 * document stay silent, so the notice never nags.
 */
import { t } from '../../locales';
import type { Notices } from './documentDeps';
import type { DocumentStore } from './documentStore';
import { isPlaceholder } from './documentRecord';

/** The parts of a key event the notice looks at. */
export interface TypingKeyEvent {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  isComposing?: boolean;
}

const EDITING_KEYS: ReadonlySet<string> = new Set(['Enter', 'Backspace', 'Delete', 'Tab']);

/** Whether a key press would enter or delete text in an editable document. */
export function isTypingKey(event: TypingKeyEvent): boolean {
  if (event.ctrlKey || event.metaKey || event.altKey) return false;
  if (event.isComposing || event.key === 'Process') return true;
  return [...event.key].length === 1 || EDITING_KEYS.has(event.key);
}

/**
 * Whether typing at `target` would have gone into the document: nothing else has the
 * keyboard (the page itself), or the target lies in an editor and is no text field of its own.
 */
export function typesIntoDocument(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const page = target.ownerDocument;
  if (target === page.body || target === page.documentElement) return true;
  if (!target.closest('.editor-host')) return false;
  return !target.closest('input, textarea, select, [contenteditable="true"], [contenteditable=""]');
}

/** What the notice needs from the shell. */
export interface ReadOnlyTypingNoticeDeps {
  store: DocumentStore;
  notices: Notices;
  /** Whether a dialog has the keyboard (then keys are the dialog's). */
  modalOpen: () => boolean;
}

/** The notice's memory of the documents it has spoken about. */
export interface ReadOnlyTypingNotice {
  /** Looks at one key press; returns whether the notice was shown. */
  handleKey(event: TypingKeyEvent & { target: EventTarget | null; defaultPrevented: boolean }): boolean;
}

export function createReadOnlyTypingNotice(deps: ReadOnlyTypingNoticeDeps): ReadOnlyTypingNotice {
  const told = new Set<string>();
  return {
    handleKey(event) {
      if (event.defaultPrevented || !isTypingKey(event) || deps.modalOpen()) return false;
      const doc = deps.store.getActive();
      if (isPlaceholder(doc) || doc.documentEditable || told.has(doc.id)) return false;
      if (!typesIntoDocument(event.target)) return false;
      told.add(doc.id);
      deps.notices.info(t('toast.previewReadOnly'));
      return true;
    },
  };
}

/** Listens on `target` (bubble phase, after the dialogs and shortcuts); returns the remover. */
export function installReadOnlyTypingNotice(deps: ReadOnlyTypingNoticeDeps, target: EventTarget = window): () => void {
  const notice = createReadOnlyTypingNotice(deps);
  const onKey = (event: Event) => void notice.handleKey(event as KeyboardEvent);
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
