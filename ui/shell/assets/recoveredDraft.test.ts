import { describe, expect, it } from 'vitest';

import { createAssetOperations } from './assetOperations';
import { createPendingImageRegistry } from './pendingImages';
import { createDraftSaving } from './recoveredDraft';
import { memoryFileSystem } from './testing/memoryFileSystem';

const PNG = new Uint8Array([1, 2, 3]);

function setup(files: Record<string, string | Uint8Array> = {}) {
  const fs = memoryFileSystem(files);
  const ops = createAssetOperations(fs, createPendingImageRegistry({ create: () => 'blob:', release: () => undefined }));
  let n = 0;
  const saving = createDraftSaving(
    {
      writeBinary: (path, data) => fs.writeBinary(path, data),
      writeTextFile: async (path, content) => {
        fs.calls.push(`writeTextFile ${path}`);
        if (fs.folders.has(path)) throw 'is a folder';
        fs.files.set(path, content);
        return `id:${path}`;
      },
      removePath: (path) => fs.removePath(path),
    },
    ops,
    () => String(++n),
  );
  return { fs, saving };
}

describe('saving a recovered draft', () => {
  it('writes its referenced pending images under new names and copies its saved ones', async () => {
    const { fs, saving } = setup({ '/old/.marlune-assets/disk.png': PNG });
    fs.folders.add('/new');
    const draft = {
      id: 'd1',
      path: '/old/a.md',
      content: '![](.marlune-assets/image-x.png) ![](./.marlune-assets/IMAGE-X.png) ![](.marlune-assets/disk.png)',
      images: [
        { relPath: '.marlune-assets/image-x.png', bytes: PNG, mime: 'image/png' },
        { relPath: '.marlune-assets/unused.gif', bytes: PNG, mime: 'image/gif' },
      ],
    };
    const saved = await saving.saveRecoveredDraft(draft, '/new/a.md');
    const text = '![](.marlune-assets/recovered-1.png) ![](.marlune-assets/recovered-1.png) ![](.marlune-assets/disk.png)';
    expect(saved).toMatchObject({ id: 'd1', path: '/new/a.md', content: text, diskContent: text, dirty: false, images: [], fileIdentity: 'id:/new/a.md' });
    expect(fs.files.get('/new/a.md')).toBe(text);
    expect([...fs.files.keys()].filter((path) => path.startsWith('/new/.marlune-assets/')).sort()).toEqual([
      '/new/.marlune-assets/disk.png',
      '/new/.marlune-assets/recovered-1.png',
    ]);
  });

  it('leaves nothing behind when the text cannot be written', async () => {
    const { fs, saving } = setup({ '/old/.marlune-assets/disk.png': PNG });
    fs.folders.add('/new/a.md');
    const draft = {
      path: '/old/a.md',
      content: '![](.marlune-assets/p.png) ![](.marlune-assets/disk.png)',
      images: [{ relPath: '.marlune-assets/p.png', bytes: PNG, mime: 'image/png' }],
    };
    await expect(saving.saveRecoveredDraft(draft, '/new/a.md')).rejects.toBe('is a folder');
    expect([...fs.files.keys()]).toEqual(['/old/.marlune-assets/disk.png']);
  });
});
