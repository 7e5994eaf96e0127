import { describe, expect, it } from 'vitest';

import { absoluteAssetPath, assetFolderOf, assetReferenceOf, folderOf, joinPath, sameAssetPath } from './assetPaths';

describe('asset path rules', () => {
  it.each([
    ['/home/u/notes', 'a.png', '/home/u/notes/a.png'],
    ['/home/u/notes//', 'a.png', '/home/u/notes/a.png'],
    ['C:\\notes\\', '.marlune-assets', 'C:\\notes\\.marlune-assets'],
    ['C:\\notes/sub', 'a.png', 'C:\\notes/sub\\a.png'],
  ])('joins %s and %s', (folder, name, joined) => {
    expect(joinPath(folder, name)).toBe(joined);
  });

  it.each([
    ['/home/u/a.md', '/home/u'],
    ['C:\\notes\\a.md', 'C:/notes'],
    ['/a.md', '/'],
    ['a.md', ''],
  ])('the folder of %s is %s', (path, folder) => {
    expect(folderOf(path)).toBe(folder);
  });

  it.each([
    ['/n/.marlune-assets', '/n/.Marlune-Assets', true],
    ['C:\\n\\.marlune-assets', 'c:/N/.marlune-assets', true],
    ['/n/.marlune-assets', '/m/.marlune-assets', false],
  ])('%s and %s are the same asset folder: %s', (a, b, same) => {
    expect(sameAssetPath(a, b)).toBe(same);
  });

  it.each([
    ['a.png', '.marlune-assets/a.png'],
    ['my pic (1).png', '.marlune-assets/my%20pic%20%281%29.png'],
    ['图.png', '.marlune-assets/%E5%9B%BE.png'],
  ])('refers to %s as %s', (name, reference) => {
    expect(assetReferenceOf(name)).toBe(reference);
  });

  it('places asset files beside the document with slashes', () => {
    expect(assetFolderOf('/n/doc.md')).toBe('/n/.marlune-assets');
    expect(absoluteAssetPath('C:\\n\\doc.md', '.marlune-assets/a.png')).toBe('C:/n/.marlune-assets/a.png');
  });
});
