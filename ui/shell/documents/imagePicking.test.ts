import { expect, test } from 'vitest';

import { relativeToFolder } from './imagePicking';

test.each([
  ['/home/u/docs', '/home/u/docs/a.png', 'a.png'],
  ['/home/u/docs', '/home/u/docs/img/a.png', 'img/a.png'],
  ['/home/u/docs/notes', '/home/u/pics/a.png', '../../pics/a.png'],
  ['/home/u/docs', '/tmp/a.png', '/tmp/a.png'],
  ['/', '/a.png', '/a.png'],
])('%s + %s → %s', (folder, path, relative) => {
  expect(relativeToFolder(folder, path)).toBe(relative);
});
