import { describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => {
  const listeners = new Map<string, (payload: unknown) => void>();
  let answerStartFile!: (path: string | null) => void;
  const startFile = new Promise<string | null>((resolve) => (answerStartFile = resolve));
  return {
    listeners,
    answerStartFile: (path: string | null) => answerStartFile(path),
    hasHost: vi.fn(() => true),
    listen: vi.fn((event: string, callback: (payload: unknown) => void) => {
      listeners.set(event, callback);
      return () => listeners.delete(event);
    }),
    shell: vi.fn(async () => null),
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      if (command === 'get_startup_file') return startFile;
      if (command === 'save_app_settings') return null;
      if (command === 'read_text_file') {
        return { content: `text of ${String(args?.path)}`, encoding: { name: 'UTF-8', bom: false }, fileIdentity: null };
      }
      throw new Error(`unexpected ${command}`);
    }),
  };
});
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { documentStore, startDocumentShell, startupSettled } = await import('./documentShell');

const paths = () => documentStore.getState().tabs.map((doc) => doc.path);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('documents from outside the program', () => {
  it('opens the start file first, then files of second launches that came before it, then later ones at once', async () => {
    const stop = startDocumentShell();
    await settle();
    bridge.listeners.get('open-file')!('/early.md');
    await settle();
    expect(paths()).toEqual([null]);

    bridge.answerStartFile('/start.md');
    await startupSettled;
    expect(paths()).toEqual(['/start.md', '/early.md']);
    expect(documentStore.find(documentStore.getState().tabs[0].id)).toMatchObject({ externalDocument: true, content: 'text of /start.md' });

    bridge.listeners.get('open-file')!('/later.md');
    await vi.waitFor(() => expect(paths()).toEqual(['/start.md', '/early.md', '/later.md']));
    expect(documentStore.getActive().path).toBe('/later.md');
    stop();
  });
});
