import { describe, expect, it } from 'vitest';

import type { DirEntry } from '../host/records';
import { filterCandidates, gatherCandidates } from './treeFilter';
import { highlightParts, treeRows, type TreeView } from './treeRows';

const dir = (path: string): DirEntry => ({ name: path.split('/').pop()!, path, is_dir: true });
const file = (path: string): DirEntry => ({ name: path.split('/').pop()!, path, is_dir: false });

const listings = new Map<string, DirEntry[]>([
  ['/ws', [dir('/ws/a'), dir('/ws/.marlune-assets'), dir('/ws/.git'), file('/ws/top.md'), file('/ws/pic.png'), file('/ws/t.TXT')]],
  ['/ws/a', [dir('/ws/a/b'), file('/ws/a/one.md')]],
  ['/ws/a/b', [file('/ws/a/b/deep.markdown'), file('/ws/a/b/Other.md')]],
  ['/ws/.git', [file('/ws/.git/x.md')]],
]);

function view(expanded: string[]): TreeView {
  return { root: '/ws', isExpanded: (f) => f === '/ws' || expanded.includes(f), childrenOf: (f) => listings.get(f) };
}

const shown = (rows: ReturnType<typeof treeRows>) => rows.map((r) => `${'  '.repeat(r.depth)}${r.kind}:${r.name}`);

describe('tree rows', () => {
  it('shows folders and documents of expanded folders in the listing order', () => {
    expect(shown(treeRows(view(['/ws/a']), null, null))).toEqual([
      'root:ws',
      '  folder:a',
      '    folder:b',
      '    file:one.md',
      '  folder:.marlune-assets',
      '  folder:.git',
      '  file:top.md',
      '  file:t.TXT',
    ]);
  });

  it('puts the name box first inside the folder created into, and in place of a renamed entry', () => {
    const rows = treeRows(view(['/ws/a']), { kind: 'create', parent: '/ws/a', entry: 'file', initial: 'Untitled.md' }, null);
    expect(shown(rows).slice(1, 4)).toEqual(['  folder:a', '    nameBox:Untitled.md', '    folder:b']);
    const renamed = treeRows(view([]), { kind: 'rename', path: '/ws/top.md', isDir: false }, null);
    expect(shown(renamed)).toContain('  nameBox:top.md');
  });

  it('filters on the path below the root, showing the way to kept files', async () => {
    const requests: string[][] = [];
    const candidates = await gatherCandidates('/ws', async (paths) => {
      requests.push(paths);
      return paths.map((p) => listings.get(p) ?? null);
    });
    expect(candidates.files).toEqual(['/ws/top.md', '/ws/a/one.md', '/ws/a/b/deep.markdown', '/ws/a/b/Other.md']);
    expect(requests).toEqual([['/ws'], ['/ws/a'], ['/ws/a/b']]);
    const result = filterCandidates('/ws', candidates.files, ' B/O ');
    expect(shown(treeRows(view([]), null, result))).toEqual(['root:ws', '  folder:a', '    folder:b', '      file:Other.md']);
  });

  it('gathers past a folder that cannot be listed, or a level whose request fails, as if they were empty', async () => {
    const unreadable = await gatherCandidates('/ws', async (paths) => paths.map((p) => (p === '/ws/a' ? null : (listings.get(p) ?? null))));
    expect(unreadable.files).toEqual(['/ws/top.md']);
    expect(unreadable.listings.get('/ws/a')).toEqual([]);
    const failing = await gatherCandidates('/ws', async (paths) => {
      if (paths[0] === '/ws/a') throw new Error('bridge gone');
      return paths.map((p) => listings.get(p) ?? null);
    });
    expect(failing.files).toEqual(['/ws/top.md']);
  });

  it('highlights every occurrence of the filter in any case', () => {
    expect(highlightParts('Notes-notes.md', 'NOTE')).toEqual([
      { text: 'Note', hit: true },
      { text: 's-', hit: false },
      { text: 'note', hit: true },
      { text: 's.md', hit: false },
    ]);
  });
});
