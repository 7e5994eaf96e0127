import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { EditorViewState } from '../../editor/viewState';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  shell: vi.fn(),
  listen: vi.fn(),
  hasHost: vi.fn(() => false),
}));
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { findRenamedFile, readTextFile, writeTextFile } = await import('../host/commands');
const { isWritePending } = await import('../host/pendingWrites');
const { createSettings } = await import('../settings/settingsTable');
const { createSettingsStore, settingsStore } = await import('../settings/store');
const { createDocumentStore } = await import('../documents/documentStore');
const { createDocumentActions } = await import('../documents/documentActions');
const { createOutsideChangeCheck } = await import('./outsideChangeCheck');
const { moveRenamedTab } = await import('./renamedTabMove');

const UTF8 = { name: 'UTF-8', bom: false };
const RELOADED = 'File changed externally; content updated';
const MISSING = 'The current file was moved, deleted, or cannot be read. Save it elsewhere or reopen it.';

/** The pretend disk: text and identity by path. */
let disk: Map<string, { content: string; identity: string }>;
/** Held between a write reaching the disk and its answer, when set. */
let holdWrite: Promise<void> | undefined;
/** Held before a read's answer, per path, when set. */
let holdRead: Map<string, Promise<void>>;

function folderOf(path: string): string {
  return path.slice(0, path.lastIndexOf('/'));
}

async function host(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const path = String(args.path);
  if (command === 'read_text_file') {
    const file = disk.get(path);
    await holdRead.get(path);
    if (!file) throw 'file_not_found';
    return { content: file.content, encoding: UTF8, fileIdentity: file.identity };
  }
  if (command === 'write_text_file') {
    const current = disk.get(path);
    if (args.expectedContent !== undefined && current?.content !== args.expectedContent) throw 'file_changed';
    const identity = `id-${Math.random()}`;
    disk.set(path, { content: String(args.content), identity });
    await holdWrite;
    return identity;
  }
  if (command === 'find_renamed_file') {
    if (disk.has(path)) return null;
    const found = [...disk].filter(([p, f]) => f.identity === args.identity && folderOf(p) === folderOf(path));
    return found.length === 1 ? found[0][0] : null;
  }
  throw `unexpected ${command}`;
}

function setup() {
  const viewStates = new Map<string, EditorViewState>();
  const store = createDocumentStore(
    () => 'source',
    (id) => viewStates.get(id) ?? null,
  );
  const settings = createSettings(createSettingsStore({ hasHost: () => false, storage: () => undefined }));
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  const openReloadDialog = vi.fn();
  const refreshTrees = vi.fn();
  const check = createOutsideChangeCheck({
    store,
    readTextFile,
    findRenamedFile,
    isWritePending,
    moveTab: (id, from, to) => moveRenamedTab({ store, settings, refreshTrees }, id, from, to),
    openReloadDialog,
    notices,
  });
  const actions = createDocumentActions(store, {
    readTextFile,
    writeTextFile,
    findRenamedFile,
    openMarkdownDialog: async () => null,
    saveMarkdownDialog: async () => null,
    askSaveChanges: async () => 'cancel',
    notices,
    setTitle: vi.fn(),
    editorOf: () => undefined,
    waitBeforeClosing: async () => undefined,
    destroyWindow: async () => undefined,
    today: () => '2026-01-02',
    loadSample: async () => '',
    settings,
    moveRenamedTab: (id, from, to) => moveRenamedTab({ store, settings, refreshTrees }, id, from, to),
  });
  /** Opens `path` from the disk as the active tab. */
  const open = async (path: string) => (await actions.loadFile(path))!;
  const doc = (id: string) => store.find(id)!;
  return { store, settings, notices, openReloadDialog, refreshTrees, check, actions, open, doc, viewStates };
}

beforeEach(() => {
  disk = new Map([
    ['/notes/a.md', { content: 'one\ntwo\nthree\n', identity: 'id-a' }],
    ['/notes/b.md', { content: 'bee\n', identity: 'id-b' }],
  ]);
  holdWrite = undefined;
  holdRead = new Map();
  bridge.invoke.mockImplementation(host);
  settingsStore.write('marlune.locale', 'en');
});

/** Another program writes `content` to `path` (same identity, as an in-place write keeps). */
function changeOnDisk(path: string, content: string): void {
  disk.set(path, { content, identity: disk.get(path)?.identity ?? `id-${path}` });
}

function deferred(): { promise: Promise<void>; release(): void } {
  let release!: () => void;
  const promise = new Promise<void>((resolve) => (release = resolve));
  return { promise, release };
}

describe('a check of the open files', () => {
  it('reloads a clean active tab, keeps the cursor where the text before it is unchanged, and says so', async () => {
    const { check, open, doc, notices, viewStates } = setup();
    const id = await open('/notes/a.md');
    // The cursor on "three"; the text above it grows by one line.
    viewStates.set(id, { anchor: 8, head: 10, scrollAnchor: 4, scrollOffset: 3, scrollLeft: 0 });
    changeOnDisk('/notes/a.md', 'one\ntwo and more\nthree\n');
    await check.checkAll();
    expect(doc(id)).toMatchObject({ content: 'one\ntwo and more\nthree\n', dirty: false, revision: 1 });
    expect(doc(id).viewState).toEqual({ anchor: 17, head: 19, scrollAnchor: 4, scrollOffset: 3, scrollLeft: 0 });
    expect(notices.info).toHaveBeenCalledWith(RELOADED);
  });

  it('reloads a clean inactive tab without a notice', async () => {
    const { check, open, doc, notices } = setup();
    const a = await open('/notes/a.md');
    await open('/notes/b.md');
    changeOnDisk('/notes/a.md', 'new');
    await check.checkAll();
    expect(doc(a).content).toBe('new');
    expect(notices.info).not.toHaveBeenCalled();
  });

  it('marks a dirty tab in conflict, asks once, keeps the edits and refuses a later save', async () => {
    const { check, open, doc, store, openReloadDialog, actions, notices } = setup();
    const id = await open('/notes/a.md');
    store.updateContent(id, 'my edits');
    changeOnDisk('/notes/a.md', 'their edits');
    await check.checkAll();
    await check.checkAll();
    expect(doc(id)).toMatchObject({ externalStatus: 'conflict', content: 'my edits', dirty: true, revision: 0 });
    expect(openReloadDialog).toHaveBeenCalledTimes(1);

    expect(await actions.saveTab(id)).toBeNull();
    expect(disk.get('/notes/a.md')!.content).toBe('their edits');
    expect(String(notices.error.mock.calls.at(-1)![0])).toContain('Both the disk file and editor have changed');
  });

  it('does not ask about a dirty tab that is not active', async () => {
    const { check, open, doc, store, openReloadDialog } = setup();
    const a = await open('/notes/a.md');
    store.updateContent(a, 'my edits');
    await open('/notes/b.md');
    changeOnDisk('/notes/a.md', 'their edits');
    await check.checkAll();
    expect(doc(a).externalStatus).toBe('conflict');
    expect(openReloadDialog).not.toHaveBeenCalled();
  });

  it.each([
    ['writes exactly the text in the editor', 'my edits', { dirty: false, diskContent: 'my edits' }],
    ['puts back the text the tab was read with', 'one\ntwo\nthree\n', { dirty: true, diskContent: 'one\ntwo\nthree\n' }],
  ])('clears the conflict when another program %s, without asking', async (_case, text, expected) => {
    const { check, open, doc, store, openReloadDialog } = setup();
    const id = await open('/notes/a.md');
    store.updateContent(id, 'my edits');
    store.setExternalStatus(id, 'conflict');
    changeOnDisk('/notes/a.md', text);
    await check.checkAll();
    expect(doc(id)).toMatchObject({ ...expected, content: 'my edits', revision: 0 });
    expect(doc(id).externalStatus).toBeUndefined();
    expect(openReloadDialog).not.toHaveBeenCalled();
  });

  it('follows a file renamed by another program: the tab, the recent files and the last file', async () => {
    const { check, open, doc, settings, refreshTrees } = setup();
    const id = await open('/notes/a.md');
    expect(settings.lastFile.get()).toBe('/notes/a.md');
    disk.set('/notes/renamed.md', disk.get('/notes/a.md')!);
    disk.delete('/notes/a.md');
    await check.checkAll();
    expect(doc(id).path).toBe('/notes/renamed.md');
    expect(doc(id).externalStatus).toBeUndefined();
    expect(settings.recent.get()).toEqual(['/notes/renamed.md']);
    expect(settings.lastFile.get()).toBe('/notes/renamed.md');
    expect(refreshTrees).toHaveBeenCalled();
  });

  it('opening the file under its new name moves the tab that had the old one, with the recent files', async () => {
    const { actions, open, doc, store, settings } = setup();
    const id = await open('/notes/a.md');
    disk.set('/notes/renamed.md', disk.get('/notes/a.md')!);
    disk.delete('/notes/a.md');
    expect(await actions.loadFile('/notes/renamed.md')).toBe(id);
    expect(store.getState().tabs).toHaveLength(1);
    expect(doc(id).path).toBe('/notes/renamed.md');
    expect(settings.recent.get()).toEqual(['/notes/renamed.md']);
  });

  it('does not follow a rename onto a path another tab has', async () => {
    const { check, open, doc } = setup();
    const a = await open('/notes/a.md');
    await open('/notes/b.md');
    // b.md is replaced by a.md's file: a.md's identity is now found at b.md.
    disk.set('/notes/b.md', disk.get('/notes/a.md')!);
    disk.delete('/notes/a.md');
    await check.checkAll();
    expect(doc(a)).toMatchObject({ path: '/notes/a.md', externalStatus: 'unavailable' });
  });

  it('marks a deleted file unavailable, keeps its text and tells it once', async () => {
    const { check, open, doc, notices } = setup();
    const id = await open('/notes/a.md');
    disk.delete('/notes/a.md');
    await check.checkAll();
    await check.checkAll();
    expect(doc(id)).toMatchObject({ externalStatus: 'unavailable', content: 'one\ntwo\nthree\n' });
    expect(notices.error.mock.calls.map(([text]) => text)).toEqual([MISSING]);
  });

  it('clears the unavailable status when the file is back with the same text', async () => {
    const { check, open, doc } = setup();
    const id = await open('/notes/a.md');
    const file = disk.get('/notes/a.md')!;
    disk.delete('/notes/a.md');
    await check.checkAll();
    disk.set('/notes/a.md', file);
    await check.checkAll();
    expect(doc(id).externalStatus).toBeUndefined();
  });

  it('never takes the program’s own save for an outside change, even when the check runs while it is written', async () => {
    const { check, open, doc, store, actions, notices, openReloadDialog } = setup();
    const id = await open('/notes/a.md');
    store.updateContent(id, 'saved text');
    const write = deferred();
    holdWrite = write.promise;
    const saving = actions.saveTab(id);
    await vi.waitFor(() => expect(disk.get('/notes/a.md')!.content).toBe('saved text'));
    // The watcher reported the write; the save has not answered yet, and the user typed on.
    store.updateContent(id, 'saved text and more');
    await check.checkAll();
    write.release();
    await saving;
    await check.checkAll();
    expect(doc(id)).toMatchObject({ content: 'saved text and more', diskContent: 'saved text', dirty: true, revision: 0 });
    expect(doc(id).externalStatus).toBeUndefined();
    expect(openReloadDialog).not.toHaveBeenCalled();
    expect(notices.info).not.toHaveBeenCalled();
  });

  it('drops a check overtaken by a newer check of the same tab', async () => {
    const { check, open, doc } = setup();
    const id = await open('/notes/a.md');
    changeOnDisk('/notes/a.md', 'older');
    const slow = deferred();
    holdRead.set('/notes/a.md', slow.promise);
    const first = check.checkAll();
    holdRead.delete('/notes/a.md');
    changeOnDisk('/notes/a.md', 'newest');
    await check.checkAll();
    slow.release();
    await first;
    expect(doc(id).content).toBe('newest');
    expect(doc(id).revision).toBe(1);
  });

  it('drops checks still running when the shell goes away', async () => {
    const { check, open, doc } = setup();
    const id = await open('/notes/a.md');
    changeOnDisk('/notes/a.md', 'changed');
    const slow = deferred();
    holdRead.set('/notes/a.md', slow.promise);
    const running = check.checkAll();
    check.stop();
    slow.release();
    await running;
    expect(doc(id).content).toBe('one\ntwo\nthree\n');
  });
});
