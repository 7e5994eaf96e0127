import { describe, expect, it } from 'vitest';

import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { createAssetOperations } from './assetOperations';
import { createDocumentRelocation, type RelocationFileSystem } from './documentRelocation';
import { createPendingImageRegistry } from './pendingImages';
import { memoryFileSystem, type MemoryFileSystem } from './testing/memoryFileSystem';

const PNG = new Uint8Array([1, 2, 3]);

/** The document commands over the same memory, with the host's name-conflict answers. */
function documents(fs: MemoryFileSystem): RelocationFileSystem {
  const target = (src: string, dir: string) => `${dir}/${src.slice(src.lastIndexOf('/') + 1)}`;
  return {
    readTextFile: async (path) => ({ content: await fs.readTextFile(path), encoding: DEFAULT_TEXT_ENCODING }),
    writeTextFile: async (path, content) => {
      fs.calls.push(`writeTextFile ${path}`);
      if (fs.folders.has(path)) throw 'is a folder';
      fs.files.set(path, content);
    },
    copyFileToDir: (src, dir) => fs.copyFileToDir(src, dir),
    copyFileToDirStrict: async (src, dir) => {
      if (fs.files.has(target(src, dir))) throw 'file_exists';
      return fs.copyFileToDir(src, dir);
    },
    copyFileToDirOverwrite: async (src, dir) => {
      fs.files.set(target(src, dir), fs.files.get(src)!);
      return target(src, dir);
    },
    removePath: (path) => fs.removePath(path),
  };
}

function setup(files: Record<string, string | Uint8Array>) {
  const fs = memoryFileSystem(files);
  const ops = createAssetOperations(fs, createPendingImageRegistry({ create: () => 'blob:', release: () => undefined }));
  return { fs, relocation: createDocumentRelocation(documents(fs), ops) };
}

describe('relocating a document', () => {
  it('moves a document with its image and removes the image left behind', async () => {
    const { fs, relocation } = setup({ '/a/doc.md': '![](.marlune-assets/p.png)', '/a/.marlune-assets/p.png': PNG, '/b/x.md': '' });
    expect(await relocation.relocateDocument('/a/doc.md', '/b', 'move')).toBe('/b/doc.md');
    expect(fs.files.get('/b/doc.md')).toBe('![](.marlune-assets/p.png)');
    expect(fs.files.get('/b/.marlune-assets/p.png')).toBe(PNG);
    expect(fs.files.has('/a/doc.md')).toBe(false);
    expect(fs.folders.has('/a/.marlune-assets')).toBe(false);
  });

  it('copies without touching the source, refusing a taken name unless told to rename', async () => {
    const { fs, relocation } = setup({ '/a/doc.md': 'mine', '/b/doc.md': 'theirs' });
    await expect(relocation.relocateDocument('/a/doc.md', '/b', 'copy')).rejects.toBe('file_exists');
    expect(fs.files.get('/b/doc.md')).toBe('theirs');
    expect(await relocation.relocateDocument('/a/doc.md', '/b', 'copy', 'rename')).toBe('/b/doc (1).md');
    expect(fs.files.get('/a/doc.md')).toBe('mine');
  });

  it('does nothing for a move into its own folder', async () => {
    const { fs, relocation } = setup({ '/a/doc.md': 'mine' });
    expect(await relocation.relocateDocument('/a/doc.md', '/a/', 'move')).toBe('/a/doc.md');
    expect(fs.calls).toEqual([]);
  });

  it('puts an overwritten file back when the copy cannot be finished, and keeps the source', async () => {
    const { fs, relocation } = setup({ '/a/doc.md': '![](.marlune-assets/p.png)', '/a/.marlune-assets/p.png': PNG, '/b/doc.md': 'theirs' });
    fs.failOn('removePath', '/a/doc.md', 'busy');
    await expect(relocation.relocateDocument('/a/doc.md', '/b', 'move', 'overwrite')).rejects.toBe('busy');
    expect(fs.files.get('/b/doc.md')).toBe('theirs');
    expect(fs.files.has('/b/.marlune-assets/p.png')).toBe(false);
    expect(fs.files.get('/a/doc.md')).toBe('![](.marlune-assets/p.png)');
  });

  it('removes images only the overwritten file referred to', async () => {
    const { fs, relocation } = setup({
      '/a/doc.md': 'new text',
      '/b/doc.md': '![](.marlune-assets/old.png)',
      '/b/.marlune-assets/old.png': PNG,
    });
    await relocation.relocateDocument('/a/doc.md', '/b', 'copy', 'overwrite');
    expect(fs.files.get('/b/doc.md')).toBe('new text');
    expect(fs.files.has('/b/.marlune-assets/old.png')).toBe(false);
  });
});
