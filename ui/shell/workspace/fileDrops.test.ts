import { describe, expect, it } from 'vitest';

import { createFileDropHandler } from './fileDrops';

function setup(target: string | null) {
  const log: string[] = [];
  const handle = createFileDropHandler({
    folderAt: () => target,
    scaleFactor: async () => 2,
    setDropTarget: (folder) => void log.push(`target ${folder}`),
    isDirectory: async (path) => {
      if (path.includes('broken')) throw new Error('unreadable');
      return !path.includes('.');
    },
    addFolders: (paths) => void log.push(`add ${paths.join(',')}`),
    copyAsking: async (src, dest) => (log.push(`copy ${src} ${dest}`), { path: `${dest}/one (1).md`, renamed: true }),
    refreshTrees: () => void log.push('refresh'),
    openExternal: (path) => void log.push(`open ${path}`),
    notices: {
      success: (m) => void log.push(`success ${m}`),
      info: (m) => void log.push(`info ${m}`),
      error: () => void log.push('error'),
    },
  });
  return { handle, log };
}

describe('file drops', () => {
  it('adds dropped folders and copies only the first Markdown file into the target', async () => {
    const { handle, log } = setup('/ws/sub');
    await handle({ type: 'drop', paths: ['/x/folder', '/x/broken', '/x/pic.png', '/x/one.md', '/x/two.md'], position: { x: 10, y: 10 } });
    expect(log).toEqual([
      'target /ws/sub',
      'target null',
      'error',
      'add /x/folder',
      'copy /x/one.md /ws/sub',
      'refresh',
      expect.stringMatching(/^info /),
    ]);
  });

  it('opens the document as an outside one without a target', async () => {
    const { handle, log } = setup(null);
    await handle({ type: 'drop', paths: ['/x/one.md'], position: { x: 1, y: 1 } });
    expect(log).toContain('open /x/one.md');
  });
});
