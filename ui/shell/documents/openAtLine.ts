/**
 * Opening a file at a line (search hits): when the active document is that file, its editor
 * scrolls to the line on the next frame; otherwise the file opens and the editor scrolls
 * once it exists. A failed open drops the line.
 */
import type { EditorHandle } from '../../editor/editorProps';
import { pathsEqual } from './documentRecord';
import type { DocumentStore } from './documentStore';

/** How many frames a newly opened file's editor may take to appear. */
const EDITOR_WAIT_FRAMES = 600;

export interface OpenAtLineDeps {
  store: DocumentStore;
  editors: Map<string, EditorHandle>;
  /** Opens a file as a tab (or activates its tab); answers the tab id, or null on failure. */
  loadFile(path: string): Promise<string | null>;
  nextFrame?: () => Promise<void>;
}

const animationFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** Answers whether the file is open (its editor then shows the line). */
export function createOpenAtLine(deps: OpenAtLineDeps): (path: string, line: number) => Promise<boolean> {
  const nextFrame = deps.nextFrame ?? animationFrame;

  async function scrollWhenReady(id: string, line: number): Promise<void> {
    for (let frame = 0; frame < EDITOR_WAIT_FRAMES; frame++) {
      await nextFrame();
      const editor = deps.editors.get(id);
      if (editor?.getView()) {
        editor.scrollToLine(line);
        return;
      }
      if (!deps.store.find(id)) return;  // the tab closed meanwhile
    }
  }

  return async (path, line) => {
    const active = deps.store.getActive();
    if (active.path && pathsEqual(active.path, path)) {
      await scrollWhenReady(active.id, line);
      return true;
    }
    const id = await deps.loadFile(path);
    if (id === null) return false;
    await scrollWhenReady(id, line);
    return true;
  };
}
