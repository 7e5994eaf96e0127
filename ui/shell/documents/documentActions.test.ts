import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { TextEncoding } from '../host/records';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  shell: vi.fn(),
  listen: vi.fn(),
  hasHost: vi.fn(() => false),
}));
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { readTextFile, writeTextFile } = await import('../host/commands');
const { settingsStore } = await import('../settings/store');
const { createSettings } = await import('../settings/settingsTable');
const { createSettingsStore } = await import('../settings/store');
const { createDocumentStore } = await import('./documentStore');
const { createDocumentActions } = await import('./documentActions');

type SaveChoice = 'save' | 'discard' | 'cancel';
const GBK: TextEncoding = { name: 'GBK', bom: false };
const CONFLICT = 'Both the disk file and editor have changed. Reload from disk or use Save As to keep your edits.';

/** Files on a pretend disk, served through the mocked bridge as the host would. */
let disk: Map<string, { content: string; encoding: TextEncoding }>;
/** Runs between a save's read of the file and its write (another program's change). */
let beforeWrite: (() => void) | undefined;

function hostCommand(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const path = String(args.path);
  if (command === 'read_text_file') {
    const file = disk.get(path);
    if (!file) return Promise.reject('file_not_found');
    return Promise.resolve({ content: file.content, encoding: file.encoding, fileIdentity: `id:${path}` });
  }
  if (command === 'write_text_file') {
    beforeWrite?.();
    const current = disk.get(path);
    if (args.expectedContent !== undefined && current?.content !== args.expectedContent) return Promise.reject('file_changed');
    disk.set(path, { content: String(args.content), encoding: args.encoding as TextEncoding });
    return Promise.resolve(`id:${path}`);
  }
  return Promise.reject(`unexpected ${command}`);
}

let sample: () => Promise<string>;

function setup(answers: SaveChoice[] = [], dialogPath: string | null = null) {
  const store = createDocumentStore(() => 'source');
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  const asked: string[] = [];
  const destroyWindow = vi.fn(async () => undefined);
  const saveMarkdownDialog = vi.fn(async () => dialogPath);
  const settings = createSettings(createSettingsStore({ hasHost: () => false, storage: () => undefined }));
  const actions = createDocumentActions(store, {
    readTextFile,
    writeTextFile,
    findRenamedFile: async () => null,
    openMarkdownDialog: async () => null,
    saveMarkdownDialog,
    askSaveChanges: async (name) => {
      asked.push(name);
      return answers.shift() ?? 'cancel';
    },
    notices,
    setTitle: vi.fn(),
    editorOf: () => undefined,
    waitBeforeClosing: async () => undefined,
    destroyWindow,
    today: () => '2026-01-02',
    loadSample: () => sample(),
    settings,
  });
  const errorTexts = () => notices.error.mock.calls.map(([failure]) => (failure instanceof Error ? failure.message : String(failure)));
  return { store, actions, notices, asked, destroyWindow, saveMarkdownDialog, errorTexts, settings };
}

beforeEach(() => {
  disk = new Map([['/notes/a.md', { content: '中文', encoding: GBK }]]);
  beforeWrite = undefined;
  sample = async () => '# Sample\n';
  bridge.invoke.mockReset();
  bridge.invoke.mockImplementation(hostCommand);
  settingsStore.write('marlune.locale', 'en');
});

describe('saving', () => {
  it('writes the edit back in the encoding the file was read in, expecting the text it was read with', async () => {
    const { store, actions } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, '中文 edited');
    expect(await actions.saveTab()).toBe('/notes/a.md');
    expect(disk.get('/notes/a.md')).toEqual({ content: '中文 edited', encoding: GBK });
    expect(bridge.invoke).toHaveBeenCalledWith('write_text_file', expect.objectContaining({ expectedContent: '中文', encoding: GBK }));
    expect(store.find(id)).toMatchObject({ dirty: false, diskContent: '中文 edited' });
  });

  it.each([
    ['before the save starts', 'now'],
    ['between the check and the write', 'during'],
  ] as const)('refuses when another program changed the file %s', async (_case, when) => {
    const { store, actions, errorTexts } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'mine');
    const theirs = () => disk.set('/notes/a.md', { content: 'theirs', encoding: GBK });
    if (when === 'now') theirs();
    else beforeWrite = theirs;
    expect(await actions.saveTab(id)).toBeNull();
    expect(disk.get('/notes/a.md')!.content).toBe('theirs');
    expect(errorTexts()).toEqual([CONFLICT]);
    expect(store.find(id)).toMatchObject({ externalStatus: 'conflict', dirty: true, content: 'mine' });
  });

  it('marks a vanished file unavailable and keeps the text', async () => {
    const { store, actions, notices } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'keep me');
    disk.delete('/notes/a.md');
    expect(await actions.saveTab(id)).toBeNull();
    expect(notices.error).toHaveBeenCalledOnce();
    expect(store.find(id)).toMatchObject({ externalStatus: 'unavailable', content: 'keep me', dirty: true });
  });

  it('refuses an untitled save onto a path open in another tab', async () => {
    const { store, actions, errorTexts } = setup([], '/notes/a.md');
    await actions.loadFile('/notes/a.md');
    const id = store.newTab('draft');
    expect(await actions.saveTab(id)).toBeNull();
    expect(errorTexts()).toEqual(['This file is open in another tab. Save from that tab or choose a different path.']);
    expect(disk.get('/notes/a.md')!.content).toBe('中文');
  });

  it('Save As writes UTF-8 without byte order mark and moves the tab', async () => {
    const { store, actions } = setup([], '/notes/b.md');
    const id = (await actions.loadFile('/notes/a.md'))!;
    expect(await actions.saveAs()).toBe('/notes/b.md');
    expect(disk.get('/notes/b.md')).toEqual({ content: '中文', encoding: { name: 'UTF-8', bom: false } });
    expect(store.find(id)).toMatchObject({ path: '/notes/b.md', encoding: { name: 'UTF-8', bom: false }, dirty: false });
  });
});

describe('closing tabs', () => {
  it.each([
    ['Cancel', ['cancel'], 1, '中文'],
    ["Don't save", ['discard'], 0, '中文'],
    ['Save', ['save'], 0, 'edited'],
  ] as const)('a dirty tab answered with %s', async (_case, answers, tabsLeft, onDisk) => {
    const { store, actions, asked } = setup([...answers]);
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'edited');
    await actions.handleCloseFile(id);
    expect(asked).toEqual(['a.md']);
    expect(store.getState().tabs.filter((doc) => doc.path !== null)).toHaveLength(tabsLeft);
    expect(disk.get('/notes/a.md')!.content).toBe(onDisk);
  });

  it('Cancel stops the rest of a list; clean tabs close without a question', async () => {
    disk.set('/b.md', { content: 'b', encoding: GBK });
    disk.set('/c.md', { content: 'c', encoding: GBK });
    const { store, actions, asked } = setup(['cancel']);
    const ids = [(await actions.loadFile('/b.md'))!, (await actions.loadFile('/notes/a.md'))!, (await actions.loadFile('/c.md'))!];
    store.updateContent(ids[1], 'dirty');
    await actions.handleCloseFile(ids);
    expect(asked).toEqual(['a.md']);
    expect(store.getState().tabs.map((doc) => doc.path)).toEqual(['/notes/a.md', '/c.md']);
  });

  it('a tab closed with Don\'t save comes back with its unsaved text, still dirty', async () => {
    const { store, actions, notices } = setup(['discard']);
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'unsaved words');
    await actions.handleCloseFile(id);
    const back = actions.handleReopenClosed()!;
    expect(store.find(back)).toMatchObject({ path: '/notes/a.md', content: 'unsaved words', diskContent: '中文', dirty: true, encoding: GBK });
    expect(store.getState().activeId).toBe(back);
    expect(notices.success).toHaveBeenLastCalledWith('Closed file restored');
    expect(actions.handleReopenClosed()).toBeNull();
    expect(notices.info).toHaveBeenLastCalledWith('Nothing to reopen');
  });

  it('an empty untitled tab is not kept for reopening', async () => {
    const { store, actions } = setup();
    const id = store.newTab('   ');
    await actions.handleCloseFile(id);
    expect(actions.hasReopenable()).toBe(false);
  });
});

describe('opening', () => {
  it('only the later of two overlapping opens takes the focus', async () => {
    disk.set('/b.md', { content: 'b', encoding: GBK });
    const { store, actions } = setup();
    const [first, second] = await Promise.all([actions.loadFile('/notes/a.md'), actions.loadFile('/b.md')]);
    expect(store.getState().tabs.map((doc) => doc.id)).toContain(first);
    expect(store.getState().activeId).toBe(second);
  });

  it('an external file opens read-only in preview when the setting is on', async () => {
    const { store, actions } = setup();
    const id = (await actions.loadFile('/notes/a.md', { external: true }))!;
    expect(store.find(id)).toMatchObject({ mode: 'preview', externalDocument: true, documentEditable: false });
  });

  it('a file that cannot be read is reported and opens nothing', async () => {
    const { store, actions, errorTexts } = setup();
    expect(await actions.loadFile('/gone.md')).toBeNull();
    expect(errorTexts()).toEqual(['File not found: /gone.md']);
    expect(store.getState().tabs.every((doc) => doc.path === null)).toBe(true);
  });

  it.each([
    ['file_not_found', 'File not found: /elsewhere/b.md'],
    ['not_a_regular_file', 'Could not open /elsewhere/b.md: Not a regular file. Pipes, devices and sockets cannot be opened or saved as documents.'],
    ['Permission denied (os error 13)', 'Could not open /elsewhere/b.md: Permission denied (os error 13)'],
  ])('a failed open (%s) is told about the path asked for, never as the open document gone', async (answer, text) => {
    const { store, actions, errorTexts } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    bridge.invoke.mockImplementationOnce(() => Promise.reject(answer));
    expect(await actions.loadFile('/elsewhere/b.md', { external: true })).toBeNull();
    expect(errorTexts()).toEqual([text]);
    expect(store.getState().tabs.map((doc) => doc.path)).toEqual(['/notes/a.md']);
    expect(store.find(id)?.externalStatus).toBeUndefined();
    expect(store.getState().activeId).toBe(id);
  });
});

describe('new documents', () => {
  it('the sample opens clean, read-only, in preview and without a file', async () => {
    const { store, actions } = setup();
    const id = (await actions.openSample())!;
    expect(store.find(id)).toMatchObject({
      content: '# Sample\n',
      dirty: false,
      path: null,
      mode: 'preview',
      documentEditable: false,
      sampleDocument: true,
    });
  });

  it('a failed sample load is reported only while no other navigation came after it', async () => {
    let fail!: (reason: unknown) => void;
    sample = () => new Promise((_, reject) => (fail = reject));
    const { actions, notices } = setup();
    const first = actions.openSample();
    fail(new Error('Could not load sample document (404)'));
    await first;
    expect(notices.error).toHaveBeenCalledOnce();
    const second = actions.openSample();
    actions.handleNewFile();
    fail(new Error('Could not load sample document (404)'));
    await second;
    expect(notices.error).toHaveBeenCalledOnce();
  });

  it.each([
    [false, '', false],
    [true, '---\ntitle: T\nauthor: A\ndate: 2026-01-02\n---\n', true],
  ])('a new document with the metadata setting %s', (metadata, content, dirty) => {
    const { store, actions, settings, notices } = setup();
    settings.newDocumentMetadata.set(metadata);
    settings.metadataTitle.set('T');
    settings.metadataAuthor.set('A');
    const id = actions.handleNewFile();
    expect(store.find(id)).toMatchObject({ content, dirty, path: null });
    expect(notices.success).toHaveBeenCalledWith('New blank document created');
  });
});

describe('closing the window', () => {
  it('saves dirty documents that have a file without asking, then destroys the window', async () => {
    const { store, actions, asked, destroyWindow } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'saved on exit');
    expect(await actions.closeWindowFlow()).toBe(true);
    expect(asked).toEqual([]);
    expect(disk.get('/notes/a.md')).toEqual({ content: 'saved on exit', encoding: GBK });
    expect(destroyWindow).toHaveBeenCalledOnce();
  });

  it.each([
    ['Cancel', 'cancel', false],
    ["Don't save", 'discard', true],
  ] as const)('asks about an untitled dirty document: %s', async (_case, answer, destroyed) => {
    const { store, actions, asked, destroyWindow } = setup([answer]);
    store.newTab('draft');
    expect(await actions.closeWindowFlow()).toBe(destroyed);
    expect(asked).toEqual(['Untitled']);
    expect(destroyWindow).toHaveBeenCalledTimes(destroyed ? 1 : 0);
  });

  it('stays open when a save fails', async () => {
    const { store, actions, destroyWindow } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'mine');
    disk.set('/notes/a.md', { content: 'theirs', encoding: GBK });
    expect(await actions.closeWindowFlow()).toBe(false);
    expect(destroyWindow).not.toHaveBeenCalled();
    expect(disk.get('/notes/a.md')!.content).toBe('theirs');
  });
});
