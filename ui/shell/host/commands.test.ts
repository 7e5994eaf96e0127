import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  shell: vi.fn(),
  listen: vi.fn(),
  hasHost: vi.fn(() => false),
}));

vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

type Commands = typeof import('./commands');
type Errors = typeof import('./errors');
type Store = typeof import('../settings/store');

let commands: Commands;
let errors: Errors;
let store: Store;

function useLanguage(language: 'zh' | 'en'): void {
  store.settingsStore.write('marlune.locale', language);
}

/** A promise settled from outside, for commands kept in flight. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

beforeEach(async () => {
  vi.resetModules();
  bridge.invoke.mockReset();
  commands = await import('./commands');
  errors = await import('./errors');
  store = await import('../settings/store');
});

afterEach(() => vi.clearAllMocks());

describe('mapped failures', () => {
  it.each([
    ['zh', '文件已存在'],
    ['en', 'The file already exists'],
  ] as const)('create_file refused with file_exists reads "%s"', async (language, message) => {
    useLanguage(language);
    bridge.invoke.mockRejectedValue('file_exists');
    const failure = await commands.createFile('/notes', 'a.md').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(errors.HostError);
    expect((failure as Error).message).toBe(message);
    expect(errors.hostErrorCode(failure)).toBe('file_exists');
    expect(bridge.invoke).toHaveBeenCalledWith('create_file', { parentDir: '/notes', name: 'a.md', content: '' });
  });

  it('passes a failure outside the table on unchanged', async () => {
    const sentence = 'Not a directory (os error 20)';
    bridge.invoke.mockRejectedValue(sentence);
    const failure = await commands.createDir('/notes', 'x').catch((e: unknown) => e);
    expect(failure).toBe(sentence);
    expect(errors.errorText(failure)).toBe(sentence);
  });

  // Every wrapper given the same refusal: mapped ones translate it, raw ones leave it to the caller.
  it.each<[string, (c: Commands) => Promise<unknown>, boolean]>([
    ['write_text_file', (c) => c.writeTextFile('/a.md', 'x'), true],
    ['write_binary', (c) => c.writeBinary('/a.png', [1, 2]), true],
    ['copy_file_to_dir', (c) => c.copyFileToDir('/a.md', '/d'), true],
    ['copy_file_to_dir_strict', (c) => c.copyFileToDirStrict('/a.md', '/d'), true],
    ['copy_file_to_dir_overwrite', (c) => c.copyFileToDirOverwrite('/a.md', '/d'), true],
    ['move_file_to_dir', (c) => c.moveFileToDir('/a.md', '/d'), true],
    ['create_dir', (c) => c.createDir('/d', 'n'), true],
    ['create_file', (c) => c.createFile('/d', 'n.md'), true],
    ['rename_path', (c) => c.renamePath('/d/a.md', 'b.md'), true],
    ['export_pdf', (c) => c.exportPdf('/a.pdf', '<p>'), true],
    ['write_file', (c) => c.writeFile('/a.html', 'x'), false],
    ['remove_path', (c) => c.removePath('/a.md'), false],
    ['find_renamed_file', (c) => c.findRenamedFile('/a.md', 'unix:1:2'), false],
    ['list_dir', (c) => c.listDir('/d'), false],
    ['list_dirs', (c) => c.listDirs(['/d', '/e']), false],
    ['save_session_backup', (c) => c.saveSessionBackup(null), false],
  ])('%s mapped: %s', async (command, run, isMapped) => {
    bridge.invoke.mockRejectedValue('file_exists');
    const failure = await run(commands).catch((e: unknown) => e);
    expect(bridge.invoke.mock.calls[0][0]).toBe(command);
    if (isMapped) expect(errors.hostErrorCode(failure)).toBe('file_exists');
    else expect(failure).toBe('file_exists');
  });
});

describe('reading a text file', () => {
  it.each([
    ['zh', '当前文件已被移动、删除或暂时无法读取，请另存或重新打开文件。'],
    ['en', 'The current file was moved, deleted, or cannot be read. Save it elsewhere or reopen it.'],
  ] as const)('a deleted file gives the missing-file error (%s)', async (language, message) => {
    useLanguage(language);
    bridge.invoke.mockRejectedValue('file_not_found');
    const failure = await commands.readTextFile('/gone.md').catch((e: unknown) => e);
    expect(errors.isMissingFileError(failure)).toBe(true);
    expect((failure as Error).message).toBe(message);
  });

  it('maps other codes to plain errors and leaves system texts alone', async () => {
    bridge.invoke.mockRejectedValueOnce('text_encoding_invalid');
    const invalid = await commands.readTextFile('/bin').catch((e: unknown) => e);
    expect(errors.isMissingFileError(invalid)).toBe(false);
    expect(errors.hostErrorCode(invalid)).toBe('text_encoding_invalid');

    bridge.invoke.mockRejectedValueOnce('Is a directory (os error 21)');
    await expect(commands.readTextFile('/d')).rejects.toBe('Is a directory (os error 21)');
  });

  it('keeps only the two fields of the encoding', async () => {
    bridge.invoke.mockResolvedValue({
      content: 'é',
      encoding: { name: 'windows-1252', bom: false, confidence: 0.4 },
      fileIdentity: 'unix:803:1a2b',
    });
    await expect(commands.readTextFile('/a.txt')).resolves.toEqual({
      content: 'é',
      encoding: { name: 'windows-1252', bom: false },
      fileIdentity: 'unix:803:1a2b',
    });
    await expect(commands.readTextFileContent('/a.txt')).resolves.toBe('é');
  });
});

describe('writing text', () => {
  it('sends UTF-8 without byte order mark when no encoding is given, and no expected content', async () => {
    bridge.invoke.mockResolvedValue('unix:1:2');
    await expect(commands.writeTextFile('/a.md', '# A')).resolves.toBe('unix:1:2');
    expect(bridge.invoke).toHaveBeenCalledWith('write_text_file', {
      path: '/a.md',
      content: '# A',
      encoding: { name: 'UTF-8', bom: false },
    });
  });

  it('sends the given encoding and the expected content', async () => {
    bridge.invoke.mockResolvedValue(null);
    await commands.writeTextFile('/a.md', 'new', { name: 'GBK', bom: false }, 'old');
    expect(bridge.invoke).toHaveBeenCalledWith('write_text_file', {
      path: '/a.md',
      content: 'new',
      encoding: { name: 'GBK', bom: false },
      expectedContent: 'old',
    });
  });

  it('keeps a path marked until both of two identical saves have settled', async () => {
    const { pendingWrites } = await import('./pendingWrites');
    const first = deferred<string | null>();
    const second = deferred<string | null>();
    bridge.invoke.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);

    const a = commands.writeTextFile('/a.md', 'same');
    const b = commands.writeTextFile('/a.md', 'same');
    expect(pendingWrites.isPending('/a.md', 'same')).toBe(true);
    expect(pendingWrites.isPending('/a.md', 'other')).toBe(false);

    first.resolve('unix:1:2');
    await a;
    expect(pendingWrites.isPending('/a.md', 'same')).toBe(true);

    second.reject('file_changed');
    await b.catch(() => undefined);
    expect(pendingWrites.isPending('/a.md', 'same')).toBe(false);
  });

  it('marks write_file while it runs too', async () => {
    const { isWritePending } = await import('./pendingWrites');
    const write = deferred<null>();
    bridge.invoke.mockReturnValueOnce(write.promise);
    const done = commands.writeFile('/out.html', '<html>');
    expect(isWritePending('/out.html', '<html>')).toBe(true);
    write.resolve(null);
    await done;
    expect(isWritePending('/out.html', '<html>')).toBe(false);
  });
});

describe('startup file', () => {
  it('is asked from the host once', async () => {
    bridge.invoke.mockResolvedValue('/home/u/a.md');
    const [first, second] = await Promise.all([commands.getStartupFile(), commands.getStartupFile()]);
    expect(await commands.getStartupFile()).toBe('/home/u/a.md');
    expect([first, second]).toEqual(['/home/u/a.md', '/home/u/a.md']);
    expect(bridge.invoke).toHaveBeenCalledTimes(1);
    expect(bridge.invoke.mock.calls[0][0]).toBe('get_startup_file');
  });
});

describe('AI generation', () => {
  it('passes a response channel that delivers the deltas', async () => {
    bridge.invoke.mockImplementation(async (_command, args) => {
      const channel = args!.onDelta as { onmessage(m: unknown): void };
      channel.onmessage({ text: 'Hel', reasoning: '' });
      channel.onmessage({ text: 'lo', reasoning: '' });
      return 'Hello';
    });
    const deltas: string[] = [];
    const request = {
      provider: 'deepseek', protocol: 'openai', baseUrl: 'https://x', model: 'm',
      instruction: 'i', content: 'c', requiresKey: true,
    };
    await expect(commands.generateAiText('r1', request, (d) => deltas.push(d.text))).resolves.toBe('Hello');
    expect(deltas).toEqual(['Hel', 'lo']);
    expect(bridge.invoke.mock.calls[0][1]).toMatchObject({ requestId: 'r1', request });
  });
});
