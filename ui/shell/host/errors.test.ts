import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn() }));

import { settingsStore } from '../settings/store';
import { errorText, fileFailureText, mapHostFailure, type FileTask } from './errors';

describe('error text for notices', () => {
  it.each<[string, unknown, string]>([
    ['a string as it is', 'xdg-mime failed for text/markdown: exit status: 3', 'xdg-mime failed for text/markdown: exit status: 3'],
    ['an error with a message', new Error('canvas unavailable'), 'canvas unavailable'],
    ['an error without a message', new TypeError(''), 'TypeError'],
    ['anything else by its string form', 42, '42'],
    ['a mapped code by its localised text', mapHostFailure('directory_exists'), '目录已存在'],
  ])('%s', (_case, failure, text) => {
    expect(errorText(failure)).toBe(text);
  });

  it('looks a failure up as a whole string', () => {
    expect(mapHostFailure('file_exists: /a.md')).toBe('file_exists: /a.md');
  });
});

describe('system failures in the interface language', () => {
  // As the host words them (the system's own text may be in any language).
  it.each<[string, string, string]>([
    ['Permission denied (os error 13)', 'Permission denied.', '没有访问权限。'],
    ['Operation not permitted (os error 1)', 'Permission denied.', '没有访问权限。'],
    ['No such file or directory (os error 2)', 'The file or folder does not exist.', '文件或文件夹不存在。'],
    ['Is a directory (os error 21)', 'This is a folder, not a file.', '这是一个文件夹，不是文件。'],
    ['No space left on device (os error 28)', 'There is no space left on the disk.', '磁盘空间不足。'],
    ['Disk quota exceeded (os error 122)', 'There is no space left on the disk.', '磁盘空间不足。'],
    ['Read-only file system (os error 30)', 'The disk is read-only.', '磁盘为只读。'],
    ['File too large (os error 27)', 'The file is too large.', '文件过大。'],
    ['File name too long (os error 36)', 'The file name is too long.', '文件名过长。'],
    ['权限不够 (os error 13)', 'Permission denied.', '没有访问权限。'],
  ])('%s', (host, english, chinese) => {
    settingsStore.write('marlune.locale', 'en');
    expect(errorText(host)).toBe(english);
    expect(errorText(new Error(host))).toBe(english);
    settingsStore.write('marlune.locale', 'zh');
    expect(errorText(host)).toBe(chinese);
  });

  it.each([
    'Not a directory (os error 20)',
    'xdg-mime failed: exit status: 3 (os error 13) and more',
    'Device or resource busy (os error 16)',
  ])('leaves other system texts as they are: %s', (host) => {
    expect(errorText(host)).toBe(host);
  });
});

describe('failures on a file', () => {
  it.each<['zh' | 'en', FileTask, string, () => unknown, string]>([
    ['en', 'open', '/home/u/secret.md', () => 'Permission denied (os error 13)', 'Could not open “secret.md”: Permission denied.'],
    ['zh', 'open', '/home/u/notes/', () => 'Is a directory (os error 21)', '无法打开“notes”：这是一个文件夹，不是文件。'],
    [
      'en',
      'open',
      '/p/photo.png',
      () => mapHostFailure('text_encoding_invalid'),
      'Could not open “photo.png”: The text encoding could not be detected or decoded.',
    ],
    ['zh', 'save', '/d/a.md', () => 'No space left on device (os error 28)', '无法保存“a.md”：磁盘空间不足。'],
    ['en', 'export', '/d/a.html', () => 'Read-only file system (os error 30)', 'Could not export “a.html”: The disk is read-only.'],
    ['en', 'save', '/d/b.md', () => 'Not a directory (os error 20)', 'Could not save “b.md”: Not a directory (os error 20)'],
  ])('%s %s %s', (language, task, path, failure, text) => {
    settingsStore.write('marlune.locale', language);
    expect(fileFailureText(task, path, failure())).toBe(text);
  });
});
