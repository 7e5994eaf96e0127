import { describe, expect, it } from 'vitest';

import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { isPlaceholder, pathsEqual } from './documentRecord';
import { createDocumentStore } from './documentStore';

const GBK = { name: 'GBK', bom: false };

function storeWithFile(text = 'disk') {
  const store = createDocumentStore();
  const id = store.openTab('/notes/a.md', text, GBK, 'unix:1:2');
  return { store, id, doc: () => store.find(id)! };
}

describe('path equality', () => {
  it.each([
    ['C:\\Notes\\A.md', 'c:/notes/a.md', true],
    ['//server/share/A.md', '\\\\SERVER\\share\\a.md', true],
    ['/home/a.md', '/home/A.md', false],
    ['/home/a.md', '/home/a.md', true],
    ['/home/a.md', null, false],
  ])('%s vs %s → %s', (a, b, equal) => {
    expect(pathsEqual(a, b)).toBe(equal);
  });
});

describe('dirty flag', () => {
  it.each([
    ['an edit', ['disk edited'], undefined, true],
    ['an edit typed back to the disk text', ['disk x', 'disk'], undefined, false],
    ['a save of the current text', ['edited'], 'edited', false],
    ['a save that finished after more typing', ['first', 'first and more'], 'first', true],
  ] as const)('after %s', (_case, edits, savedText, dirty) => {
    const { store, id, doc } = storeWithFile();
    for (const text of edits) store.updateContent(id, text);
    if (savedText !== undefined) store.markSaved(id, { savedText });
    expect(doc().dirty).toBe(dirty);
  });

  it('markSaved takes the new path, encoding and identity and clears an outside status', () => {
    const { store, id, doc } = storeWithFile();
    store.setExternalStatus(id, 'conflict');
    store.markSaved(id, { path: '/notes/b.md', savedText: 'disk', encoding: DEFAULT_TEXT_ENCODING, fileIdentity: 'unix:1:9' });
    expect(doc()).toMatchObject({ path: '/notes/b.md', encoding: DEFAULT_TEXT_ENCODING, fileIdentity: 'unix:1:9', dirty: false });
    expect(doc().externalStatus).toBeUndefined();
  });

  it('loadFromDisk replaces both texts, clears dirty and raises the revision', () => {
    const { store, id, doc } = storeWithFile();
    store.updateContent(id, 'mine');
    store.loadFromDisk(id, '/notes/a.md', 'theirs', GBK);
    expect(doc()).toMatchObject({ content: 'theirs', diskContent: 'theirs', dirty: false, revision: 1 });
  });

  it('loadFromDisk carries the position over, from the editor or else from the stored view state', () => {
    const live = { anchor: 5, head: 5, scrollAnchor: 0, scrollOffset: 8, scrollLeft: 0 };
    const store = createDocumentStore(
      () => 'source',
      (id) => (id === withEditor ? live : null),
    );
    const withEditor = store.openTab('/a.md', 'abc\ndef\n', GBK);
    const withoutEditor = store.openTab('/b.md', 'abc\ndef\n', GBK);
    store.setDocumentOptions(withoutEditor, { viewState: { ...live, anchor: 6, head: 6 } });
    for (const id of [withEditor, withoutEditor]) store.loadFromDisk(id, store.find(id)!.path!, 'new line\nabc\ndef\n', GBK);
    expect(store.find(withEditor)!.viewState).toMatchObject({ anchor: 14, head: 14, scrollOffset: 8 });
    expect(store.find(withoutEditor)!.viewState).toMatchObject({ anchor: 15, head: 15 });
  });

  it.each([
    ['empty', '', false],
    ['with text', 'hello', true],
  ])('newTab %s starts dirty=%s', (_case, text, dirty) => {
    const store = createDocumentStore();
    const id = store.newTab(text);
    expect(store.find(id)).toMatchObject({ content: text, dirty, welcomeDismissed: true, path: null });
  });
});

describe('tabs', () => {
  it('starts with one placeholder that the first real document replaces', () => {
    const store = createDocumentStore();
    expect(isPlaceholder(store.getActive())).toBe(true);
    const id = store.openTab('/a.md', 'a', DEFAULT_TEXT_ENCODING);
    expect(store.getState().tabs.map((doc) => doc.id)).toEqual([id]);
    expect(store.getState().activeId).toBe(id);
  });

  it('opening without activation keeps the placeholder and the active tab', () => {
    const store = createDocumentStore();
    const placeholder = store.getActive().id;
    store.openTab('/a.md', 'a', DEFAULT_TEXT_ENCODING, null, false);
    expect(store.getState().tabs).toHaveLength(2);
    expect(store.getState().activeId).toBe(placeholder);
  });

  it('opening an open path again activates the first tab', () => {
    const store = createDocumentStore();
    const first = store.openTab('C:\\Notes\\A.md', 'a', DEFAULT_TEXT_ENCODING);
    store.newTab('other');
    expect(store.openTab('c:/notes/a.md', 'changed', DEFAULT_TEXT_ENCODING)).toBe(first);
    expect(store.getState().activeId).toBe(first);
    expect(store.find(first)!.content).toBe('a');
  });

  it.each([
    ['the active middle tab', 1, 1, 'c'],
    ['the active last tab', 2, 2, 'b'],
    ['an inactive tab', 0, 2, 'c'],
  ])('closing %s', (_case, closeIndex, activeIndex, expectedActive) => {
    const store = createDocumentStore();
    const ids = ['a', 'b', 'c'].map((name) => store.openTab(`/${name}.md`, name, DEFAULT_TEXT_ENCODING));
    store.activateTab(ids[activeIndex]);
    store.closeTab(ids[closeIndex]);
    expect(store.getActive().content).toBe(expectedActive);
  });

  it('closing the last tab leaves one placeholder', () => {
    const { store, id } = storeWithFile();
    store.closeTab(id);
    expect(store.getState().tabs).toHaveLength(1);
    expect(isPlaceholder(store.getActive())).toBe(true);
  });

  it('setPath clears an unavailable status but keeps a conflict', () => {
    const { store, id, doc } = storeWithFile();
    store.setExternalStatus(id, 'unavailable');
    store.setPath(id, '/moved.md');
    expect(doc().externalStatus).toBeUndefined();
    store.setExternalStatus(id, 'conflict');
    store.setPath(id, '/again.md');
    expect(doc().externalStatus).toBe('conflict');
  });
});
