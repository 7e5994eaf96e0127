import { describe, expect, it } from 'vitest';

import { createAssetOperations } from './assetOperations';
import { createPendingImageRegistry } from './pendingImages';
import { memoryFileSystem } from './testing/memoryFileSystem';

const PNG = new Uint8Array([137, 80, 78, 71]);

function setup(files: Record<string, string | Uint8Array> = {}) {
  const fs = memoryFileSystem(files);
  let n = 0;
  const images = createPendingImageRegistry({ create: () => `blob:${++n}`, release: () => undefined });
  return { fs, images, ops: createAssetOperations(fs, images) };
}

describe('writing pending images', () => {
  it('writes only the images the text still refers to, beside the target, and keeps the others pending for an undo', async () => {
    const { fs, images, ops } = setup();
    images.register('.marlune-assets/kept.png', PNG, 'image/png', 'doc');
    images.register('.marlune-assets/gone.png', PNG, 'image/png', 'doc');
    images.register('.marlune-assets/other.png', PNG, 'image/png', 'someone else');
    const written = await ops.writePendingImages('/n/a.md', '![](.marlune-assets/kept.png) ![](.marlune-assets/other.png)', 'doc');
    expect(written.map((image) => image.path)).toEqual(['/n/.marlune-assets/kept.png']);
    expect([...fs.files.keys()]).toEqual(['/n/.marlune-assets/kept.png']);
    expect(images.get('.marlune-assets/gone.png')).toBeDefined();
    ops.releaseWrittenImages(written);
    expect(images.get('.marlune-assets/gone.png')).toBeDefined();
    expect(images.get('.marlune-assets/kept.png')).toBeUndefined();
    expect(images.get('.marlune-assets/other.png')).toBeDefined();
  });

  it('keeps an image that was pasted again while the save ran', async () => {
    const { images, ops } = setup();
    images.register('.marlune-assets/a.png', PNG, 'image/png', 'doc');
    const written = await ops.writePendingImages('/n/a.md', '![](.marlune-assets/a.png)', 'doc');
    images.register('.marlune-assets/a.png', PNG, 'image/png', 'doc');
    ops.releaseWrittenImages(written);
    expect(images.get('.marlune-assets/a.png')).toBeDefined();
  });

  it('removes what it wrote when a later write fails', async () => {
    const { fs, images, ops } = setup();
    images.register('.marlune-assets/1.png', PNG, 'image/png', 'doc');
    images.register('.marlune-assets/2.png', PNG, 'image/png', 'doc');
    fs.failOn('writeBinary', '/n/.marlune-assets/2.png', 'disk full');
    await expect(ops.writePendingImages('/n/a.md', '![](.marlune-assets/1.png)![](.marlune-assets/2.png)', 'doc')).rejects.toBe('disk full');
    expect([...fs.files.keys()]).toEqual([]);
    expect(images.entriesOf('doc')).toHaveLength(2);
  });
});

describe('copying referenced assets', () => {
  it('copies an image referred to twice once and rewrites both references', async () => {
    const { fs, ops } = setup({ '/a/doc.md': '', '/a/.marlune-assets/p.png': PNG });
    fs.folders.add('/b');
    const text = '![](.marlune-assets/p.png)\n![](./.marlune-assets/P.png)';
    const copied = await ops.copyReferencedAssets('/a/doc.md', '/b', text);
    expect(fs.calls.filter((call) => call.startsWith('copyFileToDir'))).toHaveLength(1);
    expect(copied.text).toBe('![](.marlune-assets/p.png)\n![](.marlune-assets/p.png)');
    expect(fs.files.get('/b/.marlune-assets/p.png')).toBe(PNG);
  });

  it('refers to the free name the host chose when the name is taken, URL-encoded', async () => {
    const { fs, ops } = setup({ '/a/.marlune-assets/my pic.png': PNG, '/b/.marlune-assets/my pic.png': 'theirs' });
    const copied = await ops.copyReferencedAssets('/a/doc.md', '/b', '![](.marlune-assets/my%20pic.png)');
    expect(copied.text).toBe('![](.marlune-assets/my%20pic%20%281%29.png)');
    expect(fs.files.get('/b/.marlune-assets/my pic.png')).toBe('theirs');
    expect(fs.files.get('/b/.marlune-assets/my pic (1).png')).toBe(PNG);
  });

  it('leaves the text alone in the same folder, and references to missing files', async () => {
    const { fs, ops } = setup({ '/a/.marlune-assets/p.png': PNG });
    fs.folders.add('/b');
    const same = await ops.copyReferencedAssets('/a/doc.md', '/a/', '![](.marlune-assets/p.png)');
    expect(same.replacements).toEqual([]);
    const missing = await ops.copyReferencedAssets('/a/doc.md', '/b', '![](.marlune-assets/q.png)');
    expect(missing.text).toBe('![](.marlune-assets/q.png)');
  });

  it('undoes its copies and the folder it created when a copy fails, and on request', async () => {
    const { fs, ops } = setup({ '/a/.marlune-assets/1.png': PNG, '/a/.marlune-assets/2.png': PNG });
    fs.folders.add('/b');
    fs.failOn('copyFileToDir', '/a/.marlune-assets/2.png', 'no space');
    const text = '![](.marlune-assets/1.png)![](.marlune-assets/2.png)';
    await expect(ops.copyReferencedAssets('/a/doc.md', '/b', text)).rejects.toBe('no space');
    expect(fs.folders.has('/b/.marlune-assets')).toBe(false);

    const ok = await ops.copyReferencedAssets('/a/doc.md', '/b', '![](.marlune-assets/1.png)');
    expect(fs.files.has('/b/.marlune-assets/1.png')).toBe(true);
    await ok.undo();
    expect(fs.folders.has('/b/.marlune-assets')).toBe(false);
  });
});

describe('orphans', () => {
  const files = () => ({
    '/n/doc.md': '![](.marlune-assets/mine.png) ![](.marlune-assets/shared.png)',
    '/n/other.MD': '<img src=".marlune-assets/SHARED.png">',
    '/n/notes.bin': '![](.marlune-assets/mine.png)',
    '/n/.marlune-assets/mine.png': PNG,
    '/n/.marlune-assets/shared.png': PNG,
  });

  it('deleting a document removes its own images, keeps shared ones', async () => {
    const { fs, ops } = setup(files());
    await ops.deleteDocumentWithOrphans('/n/doc.md');
    expect(fs.files.has('/n/doc.md')).toBe(false);
    expect(fs.files.has('/n/.marlune-assets/mine.png')).toBe(false);
    expect(fs.files.has('/n/.marlune-assets/shared.png')).toBe(true);
  });

  it('removes the asset folder when it becomes empty', async () => {
    const { fs, ops } = setup({ '/n/doc.md': '![](.marlune-assets/mine.png)', '/n/.marlune-assets/mine.png': PNG });
    await ops.deleteDocumentWithOrphans('/n/doc.md');
    expect(fs.folders.has('/n/.marlune-assets')).toBe(false);
  });

  it('counts an unreadable sibling document as referring to the image', async () => {
    const { fs, ops } = setup(files());
    fs.failOn('readTextFile', '/n/other.MD');
    await ops.cleanUpOrphans('/n/doc.md', '![](.marlune-assets/mine.png)![](.marlune-assets/shared.png)', '');
    expect(fs.files.has('/n/.marlune-assets/shared.png')).toBe(true);
    expect(fs.files.has('/n/.marlune-assets/mine.png')).toBe(true);
  });

  it('keeps images the new text still refers to in another spelling', async () => {
    const { fs, ops } = setup(files());
    await ops.cleanUpOrphans('/n/doc.md', '![](.marlune-assets/mine.png)', '![](./.Marlune-Assets/MINE.png)');
    expect(fs.files.has('/n/.marlune-assets/mine.png')).toBe(true);
  });
});

describe('orphans of an open document', () => {
  const image = '![](.marlune-assets/My%20Pic.png)';

  it('keeps the bytes pending for the document, so an undo and a save write them back', async () => {
    const { fs, images, ops } = setup({ '/n/doc.md': image, '/n/.marlune-assets/My Pic.png': PNG });
    await ops.cleanUpOrphans('/n/doc.md', image, 'text', 'doc');
    expect(fs.files.has('/n/.marlune-assets/My Pic.png')).toBe(false);
    expect(images.entriesOf('doc').map(([relPath, entry]) => [relPath, entry.bytes, entry.mime])).toEqual([
      ['.marlune-assets/My Pic.png', PNG, 'image/png'],
    ]);
    expect(images.displayUrl('.marlune-assets/My%20Pic.png')).not.toBeNull();

    const written = await ops.writePendingImages('/n/doc.md', `text ${image}`, 'doc');
    ops.releaseWrittenImages(written);
    expect(fs.files.get('/n/.marlune-assets/My Pic.png')).toEqual(PNG);
    expect(images.isEmpty()).toBe(true);
  });

  it('leaves an image it cannot read on disk', async () => {
    const { fs, images, ops } = setup({ '/n/doc.md': image, '/n/.marlune-assets/My Pic.png': PNG });
    fs.failOn('readBinary', '/n/.marlune-assets/My Pic.png');
    await ops.cleanUpOrphans('/n/doc.md', image, 'text', 'doc');
    expect(fs.files.get('/n/.marlune-assets/My Pic.png')).toBe(PNG);
    expect(images.isEmpty()).toBe(true);
  });
});
