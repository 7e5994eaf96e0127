import { describe, expect, test } from 'vitest';

import { windowTitle } from './windowTitle';

describe('windowTitle', () => {
  test.each([
    ['/home/me/notes/plan.md', 'zh', 'plan.md — 澜页 Marlune'],
    ['/home/me/notes/plan.md', 'en', 'plan.md — Marlune'],
    [null, 'en', 'Untitled — Marlune'],
    [undefined, 'zh', '未命名 — 澜页 Marlune'],
    ['C:\\docs\\a.markdown', 'en', 'a.markdown — Marlune'],
  ] as const)('%s in %s', (path, language, expected) => {
    expect(windowTitle(path, language)).toBe(expected);
  });
});
