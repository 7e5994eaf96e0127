import { beforeAll, describe, expect, test, vi } from 'vitest';

import { settingsStore } from '../settings/store';

import { followDocumentLink, linkDestination, resolveLinkedDocument } from './documentLinks';

describe('link destinations', () => {
  test.each([
    ['https://a.example/x', '/d/doc.md', { external: 'https://a.example/x' }],
    ['HTTP://A.example', null, { external: 'HTTP://A.example' }],
    ['mailto:a@b.c', null, { external: 'mailto:a@b.c' }],
    ['tel:+4912345', '/d/doc.md', { external: 'tel:+4912345' }],
    ['other.md#intro', '/d/doc.md', { document: '/d/other.md', anchor: 'intro' }],
    ['other.md', '/d/doc.md', { document: '/d/other.md', anchor: null }],
    ['#intro', '/d/doc.md', { anchor: 'intro' }],
    ['sub/notes%20a.txt', '/d/doc.md', { document: '/d/sub/notes a.txt', anchor: null }],
    // an unsaved document has no folder to resolve against
    ['other.md', null, { refused: 'other.md' }],
    ['javascript:alert(1)', '/d/doc.md', { refused: 'javascript:alert(1)' }],
    ['data:text/html,x.md', '/d/doc.md', { refused: 'data:text/html,x.md' }],
    ['picture.png', '/d/doc.md', { refused: 'picture.png' }],
    ['notes.mdown', '/d/doc.md', { refused: 'notes.mdown' }],
  ])('%s from %s', (target, filePath, expected) => {
    expect(linkDestination(target, filePath)).toEqual(expected);
  });
});

describe('resolving a linked document', () => {
  test.each([
    ['/home/u/notes/a.md', '../b.md', '/home/u/b.md'],
    ['/home/u/notes/a.md', './x/./y//c.MARKDOWN', '/home/u/notes/x/y/c.MARKDOWN'],
    // ".." never climbs above the root
    ['/a.md', '../../../etc/b.md', '/etc/b.md'],
    ['/home/u/a.md', '/etc/b.md', null],
    ['/home/u/a.md', '%2Fetc%2Fb.md', null],
    ['/home/u/a.md', 'bad%E0%A4%A.md', null],
    ['/home/u/a.md', 'c:b.md', null],
    ['/home/u/a.md', 'a%0Ab.md', null],
    ['relative/a.md', 'b.md', null],
    ['C:\\Users\\u\\a.md', '../b.md', 'C:\\Users\\b.md'],
    ['C:\\a.md', '../../b.md', 'C:\\b.md'],
    ['//server/share/dir/a.md', '../../x/b.txt', '//server/share/x/b.txt'],
  ])('%s + %s', (documentPath, filePart, expected) => {
    expect(resolveLinkedDocument(documentPath, filePart)).toBe(expected);
  });
});

describe('following a link', () => {
  beforeAll(() => settingsStore.write('marlune.locale', 'en'));

  function deps(openExternal = vi.fn(async () => undefined)) {
    return { openExternal, openDocumentLink: vi.fn(), goToAnchor: vi.fn(), showError: vi.fn() };
  }

  test('a document link opens the resolved file with its anchor', () => {
    const d = deps();
    followDocumentLink('../b.md#intro', '/home/u/notes/a.md', d);
    expect(d.openDocumentLink).toHaveBeenCalledWith('/home/u/b.md', 'intro');
    expect(d.showError).not.toHaveBeenCalled();
  });

  test('a refused link shows the local-link error and opens nothing', () => {
    const d = deps();
    followDocumentLink('javascript:alert(1)', '/home/u/a.md', d);
    expect(d.openExternal).not.toHaveBeenCalled();
    expect(d.openDocumentLink).not.toHaveBeenCalled();
    expect(d.showError).toHaveBeenCalledWith(expect.stringContaining('Cannot open local link: javascript:alert(1)'));
  });

  test('a web link the system cannot open shows the link error', async () => {
    const d = deps(vi.fn(async () => Promise.reject(new Error('no handler'))));
    followDocumentLink('https://a.example', '/home/u/a.md', d);
    await vi.waitFor(() => expect(d.showError).toHaveBeenCalledWith('Cannot open link: https://a.example'));
  });

  test('a fragment alone moves within the document', () => {
    const d = deps();
    followDocumentLink('#Setup%20steps', null, d);
    expect(d.goToAnchor).toHaveBeenCalledWith('Setup%20steps');
  });
});
