/**
 * Read-only documents: the state and view flags, and a filter that drops every document
 * change while the flag is on. Two kinds of change still pass: ticking a task box (its
 * user event is "input.toggleTask") and a replacement of the whole content by the shell,
 * marked with `contentReplacement`.
 */
import { Annotation, EditorState, type Extension, type Transaction } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** Marks a transaction that replaces the content on the shell's behalf; it passes while read-only. */
export const contentReplacement = Annotation.define<boolean>();

/** The user event of ticking a task box, which read-only documents still accept. */
export const TOGGLE_TASK_EVENT = 'input.toggleTask';

/**
 * The content of the read-only compartment for a flag. A read-only text is not editable
 * content for the web view, so it is made focusable: keys such as Select All and Copy must
 * still reach the editor rather than the page around it.
 */
export function readOnlyFlags(readOnly: boolean): Extension {
  const flags = [EditorState.readOnly.of(readOnly), EditorView.editable.of(!readOnly)];
  return readOnly ? [...flags, EditorView.contentAttributes.of({ tabindex: '0' })] : flags;
}

/** Whether the read-only filter lets `tr` through. */
export function readOnlyAllows(tr: Transaction): boolean {
  if (!tr.docChanged || !tr.startState.readOnly) return true;
  return tr.isUserEvent(TOGGLE_TASK_EVENT) || tr.annotation(contentReplacement) === true;
}

/** Drops document changes while the state is read-only (see `readOnlyAllows`). */
export function readOnlyFilter(): Extension {
  return EditorState.transactionFilter.of((tr) => (readOnlyAllows(tr) ? tr : []));
}

/** Events cancelled on the host while read-only, so no text enters through the web view. */
export const READ_ONLY_BLOCKED_EVENTS = ['beforeinput', 'paste', 'drop'] as const;
