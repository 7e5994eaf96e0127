/**
 * The clipboard commands of menus and the context menu: `cut`, `copy`, `paste` and
 * `pastePlain`. Menu pastes read the clipboard's text through the platform, so they always
 * insert plain text.
 */
import type { EditorView } from '@codemirror/view';

import type { EditorActionHandlerMap } from '../editorActions';

/** What the commands borrow from the editor's surroundings. */
export interface ClipboardAccess {
  /** The clipboard's text. */
  readText(): Promise<string>;
  writeText(text: string): Promise<void> | void;
  /** The non-empty page selection's text when it lies in the editor's content, else null. */
  pageSelectionText(view: EditorView): string | null;
  /** Runs the web view's own cut or copy; answers whether it did. */
  execCommand(command: 'cut' | 'copy'): boolean;
}

function selectedText(view: EditorView): string {
  const { from, to } = view.state.selection.main;
  return view.state.sliceDoc(from, to);
}

async function ignoringFailure(step: () => Promise<void> | void): Promise<void> {
  try {
    await step();
  } catch {
    // Clipboard failures are silent.
  }
}

/** Replaces the main selection by pasted `text`, the cursor after it, scrolled into view. */
export function replaceSelection(view: EditorView, text: string): void {
  const { from, to } = view.state.selection.main;
  view.dispatch({
    changes: { from, to, insert: text },
    selection: { anchor: from + text.length },
    scrollIntoView: true,
    userEvent: 'input.paste',
  });
}

/** The handlers of the four clipboard commands. */
export function clipboardActions(access: ClipboardAccess): EditorActionHandlerMap {
  function cutOrCopy(view: EditorView, command: 'cut' | 'copy'): boolean {
    view.contentDOM.focus();
    if (access.execCommand(command)) return true;
    const text = selectedText(view);
    if (text === '') return true;
    void ignoringFailure(() => access.writeText(text));
    if (command === 'cut') {
      const { from, to } = view.state.selection.main;
      view.dispatch({ changes: { from, to }, userEvent: 'delete.cut' });
    }
    return true;
  }

  function paste(view: EditorView): boolean {
    view.contentDOM.focus();
    void access.readText().then(
      (text) => replaceSelection(view, text),
      () => undefined,
    );
    return true;
  }

  return {
    copy(view) {
      // Text selected inside a preview block is a page selection only; the editor's own
      // selection copies as its Markdown, as Ctrl+C does, not as the rendered text.
      const page = view.state.selection.main.empty ? access.pageSelectionText(view) : null;
      if (page !== null) {
        void ignoringFailure(() => access.writeText(page));
        view.contentDOM.focus();
        return true;
      }
      return cutOrCopy(view, 'copy');
    },
    cut: (view) => cutOrCopy(view, 'cut'),
    paste,
    pastePlain: paste,
  };
}

/** The web view's own cut and copy (false when refused or unsupported). */
export function documentExecCommand(command: 'cut' | 'copy'): boolean {
  try {
    return typeof document !== 'undefined' && typeof document.execCommand === 'function' && document.execCommand(command);
  } catch {
    return false;
  }
}
