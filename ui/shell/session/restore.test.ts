import { describe, expect, it } from 'vitest';

import { createDocumentStore } from '../documents/documentStore';
import type { PendingImageCopy } from '../assets/pendingImages';
import type { TextFileContent } from '../host/records';
import { restoreSession, type DraftChoice, type RestoreDeps } from './restore';
import type { SessionDocument, SessionSnapshot } from './snapshot';

const UTF8 = { name: 'UTF-8', bom: false };
const GBK = { name: 'GBK', bom: false };

class Missing extends Error {}

function doc(change: Partial<SessionDocument>): SessionDocument {
  return {
    path: null,
    content: '',
    diskContent: '',
    dirty: false,
    mode: 'source',
    encoding: UTF8,
    externalDocument: false,
    documentEditable: true,
    sampleDocument: false,
    welcomeDismissed: true,
    pendingImages: [],
    ...change,
  };
}

const snapshot = (tabs: SessionDocument[], activeIndex = 0, legacyUntitledCleaned = true): SessionSnapshot => ({
  version: 1,
  legacyUntitledCleaned,
  activeIndex,
  tabs,
});

/** A restore against `files` (path → text, identity; absent: missing; 'locked': unreadable). */
function setup(files: Record<string, { text: string; identity?: string; encoding?: typeof UTF8 } | 'locked'>, answers: DraftChoice[] = []) {
  const store = createDocumentStore(() => 'source');
  const asked: string[] = [];
  const reads: string[] = [];
  const images = new Map<string, PendingImageCopy[]>();
  let epoch = 0;
  let abandoned = false;
  const deps: RestoreDeps = {
    store,
    async readTextFile(path): Promise<TextFileContent> {
      reads.push(path);
      const file = files[path];
      if (file === undefined) throw new Missing(path);
      if (file === 'locked') throw new Error('permission denied');
      return { content: file.text, encoding: file.encoding ?? UTF8, fileIdentity: file.identity ?? null };
    },
    isMissingFile: (failure) => failure instanceof Missing,
    async askDraft(path) {
      asked.push(path);
      return answers.shift() ?? 'cancel';
    },
    async saveDraftAs(saved) {
      return { ...saved, path: '/elsewhere/draft.md', diskContent: saved.content, dirty: false };
    },
    restoreImages: (id, copies) => images.set(id, copies),
    imagesOf: (id) => images.get(id)?.length ?? 0,
    epoch: () => epoch,
    abandoned: () => abandoned,
  };
  const tabs = () => store.getState().tabs.map((tab) => [tab.path, tab.content, tab.dirty]);
  const active = () => store.getActive();
  return { store, deps, asked, reads, images, tabs, active, navigate: () => (epoch += 1), abandon: () => (abandoned = true) };
}

describe('restoring a session', () => {
  it('opens clean files with their current text and unsaved edits over an unchanged file, in the file encoding', async () => {
    const t = setup({ '/a.md': { text: 'new on disk', identity: 'id-a' }, '/b.md': { text: '编码', encoding: GBK } });
    const result = await restoreSession(
      t.deps,
      snapshot([
        doc({ path: '/a.md', content: 'old', diskContent: 'old' }),
        doc({ path: '/b.md', content: '编码 edited', diskContent: '编码', dirty: true, encoding: GBK }),
      ]),
      null,
    );
    expect(t.tabs()).toEqual([
      ['/a.md', 'new on disk', false],
      ['/b.md', '编码 edited', true],
    ]);
    expect(t.store.tabWithPath('/a.md')!.fileIdentity).toBe('id-a');
    expect(t.store.tabWithPath('/b.md')!.encoding).toEqual(GBK);
    expect(result).toEqual({ recoveredPaths: [], deferredTabs: [], unavailablePaths: [] });
  });

  it.each([
    ['changed on disk, Cancel', { '/a.md': { text: 'theirs' } }, 'cancel', 'deferred'],
    ['changed on disk, Don\'t save', { '/a.md': { text: 'theirs' } }, 'discard', 'dropped'],
    ['changed on disk, Save As', { '/a.md': { text: 'theirs' } }, 'saveAs', 'saved'],
    ['deleted, Cancel', {}, 'cancel', 'deferred'],
    ['deleted, Don\'t save', {}, 'discard', 'dropped'],
    ['unreadable, Cancel', { '/a.md': 'locked' as const }, 'cancel', 'deferred'],
  ] as const)('asks about unsaved text whose file was %s', async (_case, files, answer, outcome) => {
    const t = setup(files, [answer]);
    const draft = doc({ path: '/a.md', content: 'mine', diskContent: 'ours', dirty: true });
    const result = await restoreSession(t.deps, snapshot([draft]), null);
    expect(t.asked).toEqual(['/a.md']);
    expect(result.deferredTabs).toEqual(outcome === 'deferred' ? [draft] : []);
    expect(result.recoveredPaths).toEqual(outcome === 'saved' ? ['/elsewhere/draft.md'] : []);
    expect(t.tabs()).toEqual(outcome === 'saved' ? [['/elsewhere/draft.md', 'mine', false]] : [[null, '', false]]);
  });

  it('opens a draft as saved, without asking, when its file already holds it', async () => {
    const t = setup({ '/a.md': { text: 'mine', encoding: GBK } });
    await restoreSession(t.deps, snapshot([doc({ path: '/a.md', content: 'mine', diskContent: 'older', dirty: true })]), null);
    expect(t.asked).toEqual([]);
    expect(t.tabs()).toEqual([['/a.md', 'mine', false]]);
    expect(t.store.tabWithPath('/a.md')!.encoding).toEqual(GBK);
  });

  it('drops a clean document whose file is gone and keeps back a clean one that cannot be read, without asking', async () => {
    const t = setup({ '/locked.md': 'locked' });
    const locked = doc({ path: '/locked.md', content: 'x', diskContent: 'x' });
    const result = await restoreSession(t.deps, snapshot([doc({ path: '/gone.md' }), locked]), null);
    expect(t.asked).toEqual([]);
    expect(result).toEqual({ recoveredPaths: [], deferredTabs: [locked], unavailablePaths: ['/locked.md'] });
  });

  it('asks when a tab of the same file is already open with another text', async () => {
    const t = setup({ '/a.md': { text: 'disk' } });
    t.store.openTab('/a.md', 'disk', UTF8);
    await restoreSession(t.deps, snapshot([doc({ path: '/a.md', content: 'mine', diskContent: 'disk', dirty: true })]), '/a.md');
    expect(t.asked).toEqual(['/a.md']);
  });

  it('follows a moved file to the handed-over path with the same identity', async () => {
    const t = setup({ '/new/a.md': { text: 'disk', identity: 'id-a' } });
    t.store.openTab('/new/a.md', 'disk', UTF8, 'id-a');
    const result = await restoreSession(
      t.deps,
      snapshot([doc({ path: '/old/a.md', content: 'disk', diskContent: 'disk', fileIdentity: 'id-a' })]),
      '/new/a.md',
    );
    expect(t.tabs()).toEqual([['/new/a.md', 'disk', false]]);
    expect(t.asked).toEqual([]);
    expect(result.deferredTabs).toEqual([]);
  });

  it('gives untitled drafts their images back and drops untitled records of files', async () => {
    const t = setup({});
    const image = { relPath: '.marlune-assets/p.png', mime: 'image/png', bytes: new Uint8Array([1, 2]) };
    await restoreSession(
      t.deps,
      snapshot([
        doc({ content: 'pasted', dirty: true, pendingImages: [image] }),
        doc({ content: 'was a file', fileIdentity: 'id-x' }),
        doc({ content: 'was external', externalDocument: true }),
      ]),
      null,
    );
    expect(t.tabs()).toEqual([[null, 'pasted', true]]);
    expect([...t.images.values()]).toEqual([[image]]);
  });

  it('reads every file once, and an older snapshot drops untitled copies of file texts', async () => {
    const t = setup({ '/a.md': { text: 'same text' } });
    t.store.newTab('same text');
    await restoreSession(
      t.deps,
      snapshot(
        [doc({ path: '/a.md', content: 'same text', diskContent: 'same text' }), doc({ content: 'same text', dirty: true }), doc({ content: 'own', dirty: true })],
        0,
        false,
      ),
      null,
    );
    expect(t.reads).toEqual(['/a.md']);
    expect(t.tabs()).toEqual([
      ['/a.md', 'same text', false],
      [null, 'own', true],
    ]);
  });

  it.each([
    ['an untouched start activates the saved active tab', null, false, '/b.md'],
    ['a handed-over file stays active', '/c.md', false, '/c.md'],
    ['a tab the user opened meanwhile stays active', null, true, '/c.md'],
  ])('%s', async (_case, startFile, navigate, activePath) => {
    const t = setup({ '/a.md': { text: 'a' }, '/b.md': { text: 'b' }, '/c.md': { text: 'c' } });
    if (startFile) t.store.openTab(startFile, 'c', UTF8);
    const saved = snapshot([doc({ path: '/a.md', content: 'a', diskContent: 'a' }), doc({ path: '/b.md', content: 'b', diskContent: 'b' })], 1);
    const restoring = restoreSession(t.deps, saved, startFile);
    if (navigate) {
      t.navigate();
      t.store.openTab('/c.md', 'c', UTF8);
    }
    await restoring;
    expect(t.active().path).toBe(activePath);
    expect(t.store.getState().tabs.map((tab) => tab.path)).toEqual(startFile || navigate ? ['/a.md', '/b.md', '/c.md'] : ['/a.md', '/b.md']);
  });

  it('stops at the next wait once start-up is abandoned', async () => {
    const t = setup({ '/a.md': { text: 'a' }, '/b.md': { text: 'b' } });
    const deps = { ...t.deps, readTextFile: async (path: string) => (t.abandon(), t.deps.readTextFile(path)) };
    await restoreSession(deps, snapshot([doc({ path: '/a.md' }), doc({ path: '/b.md' })]), null);
    expect(t.tabs()).toEqual([[null, '', false]]);
  });
  it('asks for every file at once, and still opens the tabs in snapshot order', async () => {
    const t = setup({ '/a.md': { text: 'a' }, '/b.md': { text: 'b' }, '/c.md': { text: 'c' } });
    const held: Array<() => void> = [];
    const requested: string[] = [];
    const read = t.deps.readTextFile;
    t.deps.readTextFile = (path) => {
      requested.push(path);
      return new Promise((resolve) => held.push(() => resolve(read(path))));
    };
    const restoring = restoreSession(t.deps, snapshot(['/a.md', '/b.md', '/c.md'].map((path) => doc({ path }))), null);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(requested).toEqual(['/a.md', '/b.md', '/c.md']);
    expect(t.tabs()).toEqual([[null, '', false]]);
    for (const release of held.reverse()) release();
    await restoring;
    expect(t.tabs()).toEqual([
      ['/a.md', 'a', false],
      ['/b.md', 'b', false],
      ['/c.md', 'c', false],
    ]);
    expect(t.reads).toHaveLength(3);
  });
});
