/**
 * Opening a file at a place: a line (search hits) or a heading (links with a fragment). When
 * the active document is that file, its editor moves there on the next frame; otherwise the
 * file opens and the editor moves once it exists. A failed open drops the place.
 */
import { headingPosition } from '../../editor/livePreview/linkOpener';
import type { EditorHandle } from '../../editor/editorProps';
import type { LoadOptions } from './documentActions';
import { pathsEqual } from './documentRecord';
import type { DocumentStore } from './documentStore';

/** How many frames a newly opened file's editor may take to appear. */
const EDITOR_WAIT_FRAMES = 600;

export interface OpenAtDeps {
  store: DocumentStore;
  editors: Map<string, EditorHandle>;
  /** Opens a file as a tab (or activates its tab); answers the tab id, or null on failure. */
  loadFile(path: string, options?: LoadOptions): Promise<string | null>;
  nextFrame?: () => Promise<void>;
}

const animationFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** The 1-based line of the heading whose anchor or text is `anchor`, or null. */
export function anchorLine(editor: EditorHandle, anchor: string): number | null {
  const view = editor.getView();
  if (!view) return null;
  const pos = headingPosition(view.state, anchor);
  return pos === null ? null : view.state.doc.lineAt(pos).number;
}

export function createOpenAt(deps: OpenAtDeps) {
  const nextFrame = deps.nextFrame ?? animationFrame;

  async function whenEditorReady(id: string, move: (editor: EditorHandle) => void): Promise<void> {
    for (let frame = 0; frame < EDITOR_WAIT_FRAMES; frame++) {
      await nextFrame();
      const editor = deps.editors.get(id);
      if (editor?.getView()) {
        move(editor);
        return;
      }
      if (!deps.store.find(id)) return;  // the tab closed meanwhile
    }
  }

  /** Answers whether the file is open (its editor then shows the place). */
  async function openAt(path: string, options: LoadOptions, move: (editor: EditorHandle) => void): Promise<boolean> {
    const active = deps.store.getActive();
    if (active.path && pathsEqual(active.path, path)) {
      await whenEditorReady(active.id, move);
      return true;
    }
    const id = await deps.loadFile(path, options);
    if (id === null) return false;
    await whenEditorReady(id, move);
    return true;
  }

  return {
    /** Opens `path` at a 1-based line. */
    atLine: (path: string, line: number) => openAt(path, {}, (editor) => editor.scrollToLine(line)),
    /** Opens `path` at the heading `anchor` names (just opens it when none does). */
    atAnchor: (path: string, anchor: string | null) =>
      openAt(path, { linkAnchor: anchor }, (editor) => {
        const line = anchor ? anchorLine(editor, anchor) : null;
        if (line !== null) editor.scrollToLine(line);
      }),
  };
}
