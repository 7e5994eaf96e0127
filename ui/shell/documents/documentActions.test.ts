import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { TextEncoding } from '../host/records';
import type { DocumentDeps } from './documentDeps';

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
const { createAssetOperations } = await import('../assets/assetOperations');
const { createPendingImageRegistry } = await import('../assets/pendingImages');
const { memoryFileSystem } = await import('../assets/testing/memoryFileSystem');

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

function setup(answers: SaveChoice[] = [], dialogPath: string | null = null, extra: Partial<DocumentDeps> = {}) {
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
    ...extra,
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
    expect(errorTexts()).toEqual([`Could not save “a.md”: ${CONFLICT}`]);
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

  it('asks where to save an untitled document with the untitled name, and a saved one with its path', async () => {
    const { store, actions, saveMarkdownDialog } = setup([], '/notes/new.md');
    store.newTab('draft');
    expect(await actions.saveTab()).toBe('/notes/new.md');
    expect(saveMarkdownDialog).toHaveBeenLastCalledWith({ fileName: 'Untitled.md' });
    await actions.saveAs();
    expect(saveMarkdownDialog).toHaveBeenLastCalledWith({ defaultPath: '/notes/new.md' });
    settingsStore.write('marlune.locale', 'zh');
    store.newTab('草稿');
    await actions.saveAs();
    expect(saveMarkdownDialog).toHaveBeenLastCalledWith({ fileName: '未命名.md' });
  });

  it('names the file a failed save was writing', async () => {
    bridge.invoke.mockImplementation(async (command, args) =>
      command === 'write_text_file' ? Promise.reject('No space left on device (os error 28)') : hostCommand(command, args),
    );
    const { store, actions, errorTexts } = setup([], '/full/disk.md');
    store.newTab('draft');
    expect(await actions.saveTab()).toBeNull();
    expect(await actions.saveAs()).toBeNull();
    expect(errorTexts()).toEqual([
      'Could not save “disk.md”: There is no space left on the disk.',
      'Could not save “disk.md”: There is no space left on the disk.',
    ]);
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

  it.each([
    ['a missing file', 'file_not_found', 'Could not open “gone.md”: The file or folder does not exist.'],
    ['an unreadable file', 'Permission denied (os error 13)', 'Could not open “gone.md”: Permission denied.'],
    ['a folder', 'Is a directory (os error 21)', 'Could not open “gone.md”: This is a folder, not a file.'],
    ['a binary file', 'text_encoding_invalid', 'Could not open “gone.md”: The text encoding could not be detected or decoded.'],
  ])('%s is reported by its name and opens nothing', async (_case, hostError, text) => {
    bridge.invoke.mockImplementation(async (command, args) =>
      command === 'read_text_file' && args?.path === '/docs/gone.md' ? Promise.reject(hostError) : hostCommand(command, args),
    );
    const { store, actions, errorTexts } = setup();
    expect(await actions.loadFile('/docs/gone.md')).toBeNull();
    expect(errorTexts()).toEqual([text]);
    expect(store.getState().tabs.every((doc) => doc.path === null)).toBe(true);
  });

  it.each([
    ['file_not_found', 'Linked document not found: /docs/gone.md'],
    ['Permission denied (os error 13)', 'Could not open “gone.md”: Permission denied.'],
  ])('a document followed from a link that fails (%s) says so', async (hostError, text) => {
    bridge.invoke.mockImplementation(async (command, args) =>
      command === 'read_text_file' && args?.path === '/docs/gone.md' ? Promise.reject(hostError) : hostCommand(command, args),
    );
    const { actions, errorTexts } = setup();
    expect(await actions.loadFile('/docs/gone.md', { linkAnchor: 'intro' })).toBeNull();
    expect(errorTexts()).toEqual([text]);
  });

  it.each([
    ['file_not_found', 'Could not open “b.md”: The file or folder does not exist.'],
    ['not_a_regular_file', 'Could not open “b.md”: Not a regular file. Pipes, devices and sockets cannot be opened or saved as documents.'],
    ['Permission denied (os error 13)', 'Could not open “b.md”: Permission denied.'],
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

  const MISSING = 'The current file was moved, deleted, or cannot be read. Save it elsewhere or reopen it.';
  const PATH_OPEN = 'This file is open in another tab. Save from that tab or choose a different path.';

  it.each([
    ['changed by another program', (): void => void disk.set('/notes/b.md', { content: 'theirs', encoding: GBK }), 'b.md', CONFLICT],
    ['deleted', (): void => void disk.delete('/notes/b.md'), 'b.md', MISSING],
    ['untitled, saved onto a path open in another tab', (): void => undefined, 'Untitled', PATH_OPEN],
  ] as const)(
    'a failed save of a document (%s) among several stops, names it and makes it the active tab',
    async (_case, meanwhile, name, reason) => {
      disk.set('/notes/b.md', { content: 'b', encoding: GBK });
      disk.set('/notes/c.md', { content: 'c', encoding: GBK });
      const { store, actions, destroyWindow, errorTexts } = setup(['save'], '/notes/c.md');
      const a = (await actions.loadFile('/notes/a.md'))!;
      const b = name === 'Untitled' ? store.newTab('draft') : (await actions.loadFile('/notes/b.md'))!;
      const c = (await actions.loadFile('/notes/c.md'))!;
      for (const id of [a, b, c]) store.updateContent(id, `edited ${id}`);
      meanwhile();
      expect(await actions.closeWindowFlow()).toBe(false);
      expect(destroyWindow).not.toHaveBeenCalled();
      expect(disk.get('/notes/a.md')!.content).toBe(`edited ${a}`);
      expect(disk.get('/notes/c.md')!.content).toBe('c');
      expect(store.getState().activeId).toBe(b);
      expect(errorTexts().at(-1)).toBe(`“${name}” was not saved, so the window stays open. ${reason}`);
    },
  );

  it('a document changed while its save ran keeps the window open and is named', async () => {
    const { store, actions, destroyWindow, errorTexts } = setup();
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.newTab('');
    store.updateContent(id, 'first');
    beforeWrite = () => store.updateContent(id, 'second');
    expect(await actions.closeWindowFlow()).toBe(false);
    expect(destroyWindow).not.toHaveBeenCalled();
    expect(store.getState().activeId).toBe(id);
    expect(errorTexts()).toEqual(['“a.md” was not saved, so the window stays open. It changed while the window was closing.']);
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

describe('a tab with an outside status', () => {
  type Context = ReturnType<typeof setup> & { a: string; b: string };

  /** Two tabs; the first is in conflict with its file and not active. */
  async function conflictBehind(): Promise<Context> {
    disk.set('/notes/b.md', { content: 'b', encoding: GBK });
    const context = setup(['discard']);
    const { store, actions } = context;
    const a = (await actions.loadFile('/notes/a.md'))!;
    const b = (await actions.loadFile('/notes/b.md'))!;
    store.setExternalStatus(a, 'conflict');
    context.notices.error.mockClear();
    return { ...context, a, b };
  }

  it.each([
    ['from the tab bar', (c: Context) => c.actions.activateFromTabBar(c.a)],
    ['by closing its neighbour', (c: Context) => c.actions.handleCloseFile(c.b)],
    ['by a key that switches tabs', (c: Context) => c.store.activateTab(c.a)],
    [
      'by reopening its file',
      async (c: Context) => {
        // Closed, opened again and in conflict again: reopening the closed one finds it open.
        c.actions.activateFromTabBar(c.a);
        await c.actions.handleCloseFile(c.a);
        const again = (await c.actions.loadFile('/notes/a.md'))!;
        c.store.setExternalStatus(again, 'conflict');
        c.actions.activateFromTabBar(c.b);
        c.notices.error.mockClear();
        c.a = c.actions.handleReopenClosed()!;
        expect(c.a).toBe(again);
      },
    ],
  ])('shows its message once when it becomes active %s', async (_case, activate) => {
    const context = await conflictBehind();
    await activate(context);
    expect(context.store.getState().activeId).toBe(context.a);
    expect(context.errorTexts()).toEqual([CONFLICT]);
  });

  it('shows its message again when its active tab is clicked; a tab without status shows nothing', async () => {
    const context = await conflictBehind();
    context.actions.activateFromTabBar(context.b);
    expect(context.errorTexts()).toEqual([]);
    context.actions.activateFromTabBar(context.a);
    context.actions.activateFromTabBar(context.a);
    expect(context.errorTexts()).toEqual([CONFLICT, CONFLICT]);
  });
});

describe('pasted images and the asset folder', () => {
  const PNG = new Uint8Array([137, 80, 78, 71]);

  function withAssets(dialogPath: string | null = null, files: Record<string, string | Uint8Array> = {}, answers: SaveChoice[] = []) {
    const fs = memoryFileSystem(files);
    const pendingImages = createPendingImageRegistry({ create: (bytes) => `blob:${bytes.length}:${Math.random()}`, release: () => undefined });
    const operations = createAssetOperations(fs, pendingImages);
    return { fs, pendingImages, ...setup(answers, dialogPath, { assets: { operations, pendingImages } }) };
  }

  it('writes the images the text refers to beside the file on save and forgets them; a deleted one stays pending for an undo', async () => {
    const { fs, pendingImages, store, actions } = withAssets();
    const id = (await actions.loadFile('/notes/a.md'))!;
    pendingImages.register('.marlune-assets/kept.png', PNG, 'image/png', id);
    pendingImages.register('.marlune-assets/deleted.png', PNG, 'image/png', id);
    store.updateContent(id, 'text ![](.marlune-assets/kept.png)');
    expect(await actions.saveTab(id)).toBe('/notes/a.md');
    expect([...fs.files.keys()]).toEqual(['/notes/.marlune-assets/kept.png']);
    expect(pendingImages.entriesOf(id).map(([relPath]) => relPath)).toEqual(['.marlune-assets/deleted.png']);
    // The undo brings the reference back; the next save writes the image.
    store.updateContent(id, 'text ![](.marlune-assets/kept.png) ![](.marlune-assets/deleted.png)');
    expect(await actions.saveTab(id)).toBe('/notes/a.md');
    expect([...fs.files.keys()].sort()).toEqual(['/notes/.marlune-assets/deleted.png', '/notes/.marlune-assets/kept.png']);
    expect(pendingImages.isEmpty()).toBe(true);
  });

  it('leaves no new image behind when the text cannot be written, and keeps it pending', async () => {
    const { fs, pendingImages, store, actions, errorTexts } = withAssets();
    const id = (await actions.loadFile('/notes/a.md'))!;
    pendingImages.register('.marlune-assets/p.png', PNG, 'image/png', id);
    store.updateContent(id, '![](.marlune-assets/p.png)');
    beforeWrite = () => {
      throw new Error('disk full');
    };
    expect(await actions.saveTab(id)).toBeNull();
    expect(fs.calls).toContain('writeBinary /notes/.marlune-assets/p.png');
    expect([...fs.files.keys()]).toEqual([]);
    expect(pendingImages.entriesOf(id)).toHaveLength(1);
    expect(errorTexts()).toEqual(['Could not save “a.md”: disk full']);
  });

  it('removes an image the saved text no longer refers to', async () => {
    const { fs, store, actions } = withAssets(null, { '/notes/.marlune-assets/old.png': PNG, '/notes/.marlune-assets/other.png': PNG });
    disk.set('/notes/a.md', { content: '![](.marlune-assets/old.png)', encoding: GBK });
    const id = (await actions.loadFile('/notes/a.md'))!;
    store.updateContent(id, 'no image');
    await actions.saveTab(id);
    expect([...fs.files.keys()]).toEqual(['/notes/.marlune-assets/other.png']);
  });

  it('Save As into another folder copies the images and rewrites the references in the tab', async () => {
    const { fs, store, actions } = withAssets('/else/b.md', {
      '/notes/.marlune-assets/p.png': PNG,
      '/else/.marlune-assets/p.png': 'theirs',
    });
    disk.set('/notes/a.md', { content: '![](.marlune-assets/p.png) ![again](.marlune-assets/p.png)', encoding: GBK });
    const id = (await actions.loadFile('/notes/a.md'))!;
    expect(await actions.saveAs()).toBe('/else/b.md');
    const rewritten = '![](.marlune-assets/p%20%281%29.png) ![again](.marlune-assets/p%20%281%29.png)';
    expect(disk.get('/else/b.md')!.content).toBe(rewritten);
    expect(fs.files.get('/else/.marlune-assets/p (1).png')).toBe(PNG);
    expect(fs.files.get('/else/.marlune-assets/p.png')).toBe('theirs');
    expect(store.find(id)).toMatchObject({ path: '/else/b.md', content: rewritten, dirty: false });
  });

  it('Save As undoes the copies when the text cannot be written', async () => {
    const { fs, actions } = withAssets('/else/b.md', { '/notes/.marlune-assets/p.png': PNG });
    fs.folders.add('/else');
    disk.set('/notes/a.md', { content: '![](.marlune-assets/p.png)', encoding: GBK });
    await actions.loadFile('/notes/a.md');
    beforeWrite = () => {
      throw new Error('read-only folder');
    };
    expect(await actions.saveAs()).toBeNull();
    expect(fs.folders.has('/else/.marlune-assets')).toBe(false);
    expect(fs.files.has('/notes/.marlune-assets/p.png')).toBe(true);
  });

  it('a closed document takes its pending images into the reopen slot and back', async () => {
    const { pendingImages, store, actions } = withAssets(null, {}, ['discard']);
    const id = actions.handleNewFile();
    store.updateContent(id, '![](.marlune-assets/p.png)');
    pendingImages.register('.marlune-assets/p.png', PNG, 'image/png', id);
    await actions.handleCloseFile(id);
    expect(pendingImages.isEmpty()).toBe(true);
    expect(store.find(id)).toBeUndefined();
    const reopened = actions.handleReopenClosed()!;
    expect(pendingImages.copiesOf(reopened)).toEqual([{ relPath: '.marlune-assets/p.png', bytes: PNG, mime: 'image/png' }]);
  });
});
