import { describe, expect, it } from 'vitest';

import { initialNameSelection, isValidEntryName } from './entryNames';

describe('entry names', () => {
  it.each([
    ['notes.md', true],
    ['Con1.md', true],
    ['中文 笔记.md', true],
    ['.hidden', true],
    ['CON.md', false],
    ['con', false],
    ['lpt9.txt', false],
    ['a:b.md', false],
    ['a/b.md', false],
    ['a\\b.md', false],
    ['what?.md', false],
    ['tab\there.md', false],
    ['ends.', false],
    ['ends ', false],
    [' starts.md', false],
    ['', false],
    ['.', false],
    ['..', false],
  ])('%j is valid: %s', (name, valid) => {
    expect(isValidEntryName(name)).toBe(valid);
  });

  it.each([
    ['Untitled.md', { start: 0, end: 8 }],
    ['archive.tar.gz', { start: 0, end: 11 }],
    ['.hidden', { start: 0, end: 7 }],
    ['New Folder', { start: 0, end: 10 }],
  ])('the name box of %j selects %j', (name, range) => {
    expect(initialNameSelection(name)).toEqual(range);
  });
});
