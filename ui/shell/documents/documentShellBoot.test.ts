// The boot opens the start file before the first render; the shell's wiring starts later.
import { describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => {
  let answerStartFile!: (path: string | null) => void;
  const startFile = new Promise<string | null>((resolve) => (answerStartFile = resolve));
  return {
    answerStartFile: (path: string | null) => answerStartFile(path),
    hasHost: vi.fn(() => true),
    listen: vi.fn(() => () => undefined),
    shell: vi.fn(async () => null),
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      if (command === 'get_startup_file') return startFile;
      if (command === 'save_app_settings') return null;
      if (command === 'load_session_backup') return null;
      if (command === 'read_text_file') {
        return { content: `text of ${String(args?.path)}`, encoding: { name: 'UTF-8', bom: false }, fileIdentity: null };
      }
      throw new Error(`unexpected ${command}`);
    }),
  };
});
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { addDocumentLoadListener, documentStore, openStartFiles, startDocumentShell, startupSettled } = await import(
  './documentShell'
);

const paths = () => documentStore.getState().tabs.map((doc) => doc.path);

describe('the start file opened before the shell is on screen', () => {
  it('is the only tab, and what listens later still hears of it, once', async () => {
    const opening = openStartFiles();
    expect(openStartFiles()).toBe(opening);
    bridge.answerStartFile('/notes/start.md');
    expect(await opening).toEqual(['/notes/start.md']);
    expect(paths()).toEqual(['/notes/start.md']);

    const heard: string[] = [];
    const stopListening = addDocumentLoadListener((path) => heard.push(path));
    const heardLater: string[] = [];
    addDocumentLoadListener((path) => heardLater.push(path));
    expect(heard).toEqual(['/notes/start.md']);
    expect(heardLater).toEqual([]);

    const stop = startDocumentShell();
    await startupSettled;
    // The shell did not open the start file a second time.
    expect(paths()).toEqual(['/notes/start.md']);
    expect(bridge.invoke.mock.calls.filter(([command]) => command === 'read_text_file')).toHaveLength(1);
    expect(heard).toEqual(['/notes/start.md']);
    stopListening();
    stop();
  });
});
