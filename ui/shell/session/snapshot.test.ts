import { describe, expect, it } from 'vitest';

import { createDocumentStore } from '../documents/documentStore';
import { buildSnapshot, checkSnapshot, InvalidSnapshotError } from './snapshot';
import { toStoredSnapshot } from './storedSnapshot';

const GBK = { name: 'GBK', bom: false };
const IMAGE = { relPath: '.marlune-assets/p.png', mime: 'image/png', bytes: new Uint8Array([0, 137, 255]) };

function sessionStore() {
  const store = createDocumentStore(() => 'source');
  const file = store.openTab('/n/a.md', 'disk', GBK, 'unix:1:2');
  store.updateContent(file, 'disk edited');
  const untitled = store.newTab('pasted ![](.marlune-assets/p.png)');
  const sample = store.newTab('sample');
  store.setDocumentOptions(sample, { sampleDocument: true });
  store.activateTab(untitled);
  return { store, file, untitled, sample };
}

describe('building a snapshot', () => {
  it('keeps the tabs but the sample and placeholders, with view states, images and then the deferred documents', () => {
    const { store, file, untitled } = sessionStore();
    const deferred = checkSnapshot({ version: 1, activeIndex: 0, tabs: [storedDoc({ path: '/n/kept.md' })] })!.tabs;
    const snapshot = buildSnapshot(
      store.getState(),
      {
        viewState: (id) => (id === file ? { anchor: 3, head: 4, scrollAnchor: 0, scrollOffset: 1.5, scrollLeft: 0 } : null),
        pendingImages: (id) => (id === untitled ? [IMAGE] : []),
      },
      deferred,
    );
    expect(snapshot).toMatchObject({ version: 1, legacyUntitledCleaned: true, activeIndex: 1 });
    expect(snapshot.tabs.map((doc) => [doc.path, doc.content, doc.dirty])).toEqual([
      ['/n/a.md', 'disk edited', true],
      [null, 'pasted ![](.marlune-assets/p.png)', true],
      ['/n/kept.md', 'x', false],
    ]);
    expect(snapshot.tabs[0]).toMatchObject({ encoding: GBK, fileIdentity: 'unix:1:2', viewState: { anchor: 3, head: 4 } });
    expect(snapshot.tabs[1].pendingImages).toEqual([IMAGE]);
  });

  it('points activeIndex at 0 when the active tab is not kept', () => {
    const { store, sample } = sessionStore();
    store.activateTab(sample);
    expect(buildSnapshot(store.getState(), { viewState: () => null, pendingImages: () => [] }, []).activeIndex).toBe(0);
  });

  it('survives the stored form and the check unchanged, image bytes included', () => {
    const { store, untitled } = sessionStore();
    const snapshot = buildSnapshot(store.getState(), { viewState: () => null, pendingImages: (id) => (id === untitled ? [IMAGE] : []) }, []);
    const stored = JSON.parse(JSON.stringify(toStoredSnapshot(snapshot)));
    expect(stored.tabs[1].pendingImages[0].bytes).toEqual([0, 137, 255]);
    expect(checkSnapshot(stored)).toEqual(snapshot);
  });
});

function storedDoc(change: Record<string, unknown> = {}) {
  return {
    path: null,
    content: 'x',
    diskContent: 'x',
    dirty: false,
    mode: 'source',
    encoding: { name: 'UTF-8', bom: false },
    externalDocument: false,
    documentEditable: true,
    sampleDocument: false,
    welcomeDismissed: true,
    pendingImages: [],
    ...change,
  };
}

const stored = (tabs: unknown[], change: Record<string, unknown> = {}) => ({ version: 1, activeIndex: 0, tabs, ...change });

describe('checking a stored snapshot', () => {
  it.each([
    ['version 2', stored([], { version: 2 }), 'session.invalidBackup'],
    ['tabs not a list', stored([], { tabs: {} }), 'session.invalidBackup'],
    ['activeIndex not an integer', stored([], { activeIndex: 0.5 }), 'session.invalidBackup'],
    ['a list instead of a record', [], 'session.invalidBackup'],
    ['a path that is a number', stored([storedDoc({ path: 3 })]), 'session.invalidDocument'],
    ['a mode of its own', stored([storedDoc({ mode: 'split' })]), 'session.invalidDocument'],
    ['an encoding without bom', stored([storedDoc({ encoding: { name: 'GBK' } })]), 'session.invalidDocument'],
    ['a missing flag', stored([storedDoc({ sampleDocument: undefined })]), 'session.invalidDocument'],
    ['pending images not a list', stored([storedDoc({ pendingImages: null })]), 'session.invalidDocument'],
    ['a byte above 255', stored([storedDoc({ pendingImages: [{ relPath: 'a', mime: 'image/png', bytes: [1, 256] }] })]), 'session.invalidImage'],
    ['a fractional byte', stored([storedDoc({ pendingImages: [{ relPath: 'a', mime: 'image/png', bytes: [1.5] }] })]), 'session.invalidImage'],
    ['an image without mime', stored([storedDoc({ pendingImages: [{ relPath: 'a', bytes: [] }] })]), 'session.invalidImage'],
  ])('refuses %s', (_case, value, key) => {
    let thrown: unknown;
    try {
      checkSnapshot(value);
    } catch (failure) {
      thrown = failure;
    }
    expect(thrown).toBeInstanceOf(InvalidSnapshotError);
    expect((thrown as InvalidSnapshotError).key).toBe(key);
  });

  it('answers null for nothing stored and marks snapshots without the clean-up flag as older', () => {
    expect(checkSnapshot(null)).toBeNull();
    expect(checkSnapshot(stored([]))!.legacyUntitledCleaned).toBe(false);
    expect(checkSnapshot(stored([], { legacyUntitledCleaned: true }))!.legacyUntitledCleaned).toBe(true);
  });

  it.each([
    ['a negative anchor', { anchor: -1, head: 0, scrollAnchor: 0, scrollOffset: 0, scrollLeft: 0 }],
    ['an unsafe head', { anchor: 0, head: 2 ** 60, scrollAnchor: 0, scrollOffset: 0, scrollLeft: 0 }],
    ['an infinite offset', { anchor: 0, head: 0, scrollAnchor: 0, scrollOffset: Infinity, scrollLeft: 0 }],
    ['a text', 'top'],
  ])('drops a view state with %s but keeps the document', (_case, viewState) => {
    const doc = checkSnapshot(stored([storedDoc({ viewState, fileIdentity: 7 })]))!.tabs[0];
    expect(doc.content).toBe('x');
    expect(doc.viewState).toBeUndefined();
    expect(doc.fileIdentity).toBeUndefined();
  });
});
