// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  shell: vi.fn(),
  listen: vi.fn(() => () => undefined),
  hasHost: vi.fn(() => true),
}));
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { documentStore } = await import('../documents/documentShell');
const { startOutsideChanges } = await import('./outsideChangesShell');

const UTF8 = { name: 'UTF-8', bom: false };
const calls = (command: string) => bridge.invoke.mock.calls.filter(([name]) => name === command);
const settled = () => new Promise((resolve) => setTimeout(resolve, 20));

let stop: (() => void) | undefined;
afterEach(() => stop?.());

describe('watching the open files', () => {
  it('sends the list and checks the files once for tabs added in one burst', async () => {
    bridge.invoke.mockImplementation(async (command, args) =>
      command === 'read_text_file' ? { content: `text of ${String(args?.path)}`, encoding: UTF8, fileIdentity: null } : null,
    );
    stop = startOutsideChanges();
    const paths = ['/notes/a.md', '/notes/b.md', '/notes/c.md', '/notes/d.md'];
    for (const path of paths) {
      const content = `text of ${path}`;
      documentStore.restoreTab({ path, content, diskContent: content, dirty: false, mode: 'source', encoding: UTF8 }, false);
    }
    await settled();
    expect(calls('watch_file').map(([, args]) => args)).toEqual([{ paths }]);
    expect(calls('read_text_file').map(([, args]) => args?.path).sort()).toEqual(paths);

    documentStore.closeTab(documentStore.tabWithPath('/notes/d.md')!.id);
    await settled();
    expect(calls('watch_file').at(-1)?.[1]).toEqual({ paths: paths.slice(0, 3) });
  });
});
