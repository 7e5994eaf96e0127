import { describe, expect, it, vi } from 'vitest';

import type { EditorHandle } from '../../editor/editorProps';
import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { createDocumentStore } from './documentStore';
import { createOpenAtLine } from './openAtLine';

function setup(loaded: string | null = '/w/b.md') {
  const store = createDocumentStore();
  const active = store.openTab('/w/a.md', 'a', DEFAULT_TEXT_ENCODING, null);
  const editors = new Map<string, EditorHandle>();
  const scrolled: [string, number][] = [];
  const editor = (id: string, ready: () => boolean) =>
    ({ getView: () => (ready() ? ({} as never) : null), scrollToLine: (line: number) => void scrolled.push([id, line]) }) as unknown as EditorHandle;
  editors.set(active, editor(active, () => true));
  let frames = 0;
  const loadFile = vi.fn(async (path: string) => {
    if (loaded === null) return null;
    const id = store.openTab(path, 'b', DEFAULT_TEXT_ENCODING, null);
    // The new editor's view exists only from the third frame on.
    editors.set(id, editor(id, () => frames >= 3));
    return id;
  });
  const openAtLine = createOpenAtLine({ store, editors, loadFile, nextFrame: async () => void frames++ });
  return { store, active, scrolled, loadFile, openAtLine, frames: () => frames };
}

describe('createOpenAtLine', () => {
  it('scrolls the active document on the next frame without opening anything', async () => {
    const s = setup();
    expect(await s.openAtLine('/w/a.md', 12)).toBe(true);
    expect(s.loadFile).not.toHaveBeenCalled();
    expect(s.scrolled).toEqual([[s.active, 12]]);
    expect(s.frames()).toBe(1);
  });

  it('opens another file and scrolls its editor once the editor exists', async () => {
    const s = setup();
    expect(await s.openAtLine('/w/b.md', 201)).toBe(true);
    const opened = s.store.getActive();
    expect(opened.path).toBe('/w/b.md');
    expect(s.scrolled).toEqual([[opened.id, 201]]);
    expect(s.frames()).toBe(3);
  });

  it('drops the line when the open fails', async () => {
    const s = setup(null);
    expect(await s.openAtLine('/w/b.md', 5)).toBe(false);
    expect(s.scrolled).toEqual([]);
  });
});
