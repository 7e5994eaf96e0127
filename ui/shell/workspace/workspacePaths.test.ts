import { describe, expect, it } from 'vitest';

import { baseName, folderOf, isInside, joinPath, rebasePath, relativePath } from './workspacePaths';

describe('workspace paths', () => {
  it.each([
    ['/notes/a.md', '/notes', '/docs', '/docs/a.md'],
    ['/notes', '/notes', '/docs', '/docs'],
    ['/notes-old/a.md', '/notes', '/docs', '/notes-old/a.md'],
    ['/other/a.md', '/notes', '/docs', '/other/a.md'],
    ['C:\\Notes\\a.md', 'c:\\notes', 'C:\\Docs', 'C:\\Docs\\a.md'],
  ])('rebases %s from %s to %s', (path, from, to, expected) => {
    expect(rebasePath(path, from, to)).toBe(expected);
  });

  it.each([
    ['/notes/a.md', '/notes', true],
    ['/notes', '/notes', true],
    ['/notes2/a.md', '/notes', false],
    ['/a.md', '/', true],
  ])('%s inside %s: %s', (path, folder, inside) => {
    expect(isInside(path, folder)).toBe(inside);
  });

  it('takes folders and names apart and together', () => {
    expect(folderOf('/notes/a.md')).toBe('/notes');
    expect(folderOf('/a.md')).toBe('/');
    expect(folderOf('C:\\a.md')).toBe('C:\\');
    expect(joinPath('/notes', 'a.md')).toBe('/notes/a.md');
    expect(joinPath('/', 'a.md')).toBe('/a.md');
    expect(joinPath('C:\\n', 'a.md')).toBe('C:\\n\\a.md');
    expect(baseName('/notes/sub/')).toBe('sub');
    expect(relativePath('/notes', '/notes/sub/a.md')).toBe('sub/a.md');
    expect(relativePath('C:\\n', 'C:\\n\\s\\a.md')).toBe('s/a.md');
    expect(relativePath('/notes', '/elsewhere/a.md')).toBe('/elsewhere/a.md');
  });
});
