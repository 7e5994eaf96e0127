import { describe, expect, it, vi } from 'vitest';

import type { EditorHandle } from '../../editor/editorProps';
import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { createDocumentStore } from './documentStore';
import { EditorState } from '@codemirror/state';
import { markdown } from '@codemirror/lang-markdown';

import { createOpenAt } from './openAtLine';

function setup(loaded: string | null = '/w/b.md') {
  const store = createDocumentStore();
  const active = store.openTab('/w/a.md', 'a', DEFAULT_TEXT_ENCODING, null);
  const editors = new Map<string, EditorHandle>();
  const scrolled: [string, number][] = [];
  // The opened file has a heading "Intro" on its third line.
  const state = EditorState.create({ doc: 'b\n\n## Intro\ntext', extensions: markdown() });
  const editor = (id: string, ready: () => boolean) =>
    ({ getView: () => (ready() ? ({ state } as never) : null), scrollToLine: (line: number) => void scrolled.push([id, line]) }) as unknown as EditorHandle;
  editors.set(active, editor(active, () => true));
  let frames = 0;
  const loadFile = vi.fn(async (path: string, _options?: unknown) => {
    if (loaded === null) return null;
    const id = store.openTab(path, 'b', DEFAULT_TEXT_ENCODING, null);
    // The new editor's view exists only from the third frame on.
    editors.set(id, editor(id, () => frames >= 3));
    return id;
  });
  const openAt = createOpenAt({ store, editors, loadFile, nextFrame: async () => void frames++ });
  return { store, active, scrolled, loadFile, openAtLine: openAt.atLine, openAtAnchor: openAt.atAnchor, frames: () => frames };
}

describe('opening a file at a place', () => {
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

  it.each([
    ['intro', [3]],
    ['Intro', [3]],
    ['missing', []],
    [null, []],
  ])('opens a linked document at the heading %s names', async (anchor, lines) => {
    const s = setup();
    expect(await s.openAtAnchor('/w/b.md', anchor)).toBe(true);
    // a link's missing file is reported as a missing linked document
    expect(s.loadFile).toHaveBeenCalledWith('/w/b.md', { linkAnchor: anchor });
    const opened = s.store.getActive().id;
    expect(s.scrolled).toEqual(lines.map((line) => [opened, line]));
  });
});
