import { describe, expect, it } from 'vitest';
import { resolveImagePath } from './imagePath';

describe('resolveImagePath', () => {
  it.each([
    ['/home/u/docs/a.md', 'pic.png', '/home/u/docs/pic.png'],
    ['/home/u/docs/a.md', './pic.png', '/home/u/docs/./pic.png'],
    ['/home/u/docs/a.md', '.marlune-assets/image-1.png', '/home/u/docs/.marlune-assets/image-1.png'],
    ['/home/u/docs/a.md', 'my%20pic.png', '/home/u/docs/my pic.png'],
    ['/home/u/docs/a.md', '%E5%9B%BE.png', '/home/u/docs/图.png'],
    ['/home/u/docs/a.md', 'bad%E0%A4%A.png', '/home/u/docs/bad%E0%A4%A.png'],
    ['/home/u/docs/a.md', '../shared/p.png', '/home/u/docs/../shared/p.png'],
    ['C:\\docs\\a.md', 'img/p.png', 'C:\\docs\\img\\p.png'],
    ['/a.md', 'p.png', '/p.png'],
    ['a.md', 'p.png', 'p.png'],
  ])('in %s, %s is %s', (documentPath, url, expected) => {
    expect(resolveImagePath(documentPath, url)).toBe(expected);
  });

  it.each([
    ['/home/u/a.md', ''],
    ['/home/u/a.md', 'https://example.com/p.png'],
    ['/home/u/a.md', 'HTTP://example.com/p.png'],
    ['/home/u/a.md', 'data:image/png;base64,AAAA'],
    ['/home/u/a.md', '/etc/p%20q.png'],
    ['/home/u/a.md', 'D:/pics/p.png'],
    [null, 'p%20q.png'],
    [undefined, 'p.png'],
  ])('in %s, %s stays as written', (documentPath, url) => {
    expect(resolveImagePath(documentPath, url)).toBe(url);
  });
});
