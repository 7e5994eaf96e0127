import { describe, expect, it } from 'vitest';

import { exportProposal, markdownProposal, withDefaultExtension } from './savePaths';

describe('what the save dialogs propose', () => {
  it.each([
    ['/d/Notes.md', { defaultPath: '/d/Notes.md' }],
    [null, { fileName: 'Untitled.md' }],
  ])('Markdown for %s', (path, proposal) => {
    expect(markdownProposal(path, 'Untitled.md')).toEqual(proposal);
  });

  it.each([
    ['/d/Notes.md', 'html', { defaultPath: '/d/Notes.html' }],
    ['/d/Report.MARKDOWN', 'pdf', { defaultPath: '/d/Report.pdf' }],
    ['C:\\docs\\todo.Txt', 'pdf', { defaultPath: 'C:\\docs\\todo.pdf' }],
    ['/d/x.md.md', 'html', { defaultPath: '/d/x.md.html' }],
    ['/d/archive.tar', 'pdf', { defaultPath: '/d/archive.tar.pdf' }],
    ['/d/markdown', 'html', { defaultPath: '/d/markdown.html' }],
    ['/top.md', 'html', { defaultPath: '/top.html' }],
    [null, 'html', { fileName: '未命名.html' }],
    [null, 'pdf', { fileName: '未命名.pdf' }],
  ] as const)('an export of %s as %s', (path, extension, proposal) => {
    expect(exportProposal(path, extension, '未命名.md')).toEqual(proposal);
  });
});

describe('a chosen name made whole', () => {
  it.each([
    ['/d/report', 'html', '/d/report.html'],
    ['/d/report.html', 'html', '/d/report.html'],
    ['/d/report.htm', 'html', '/d/report.htm'],
    ['/d/notes', 'md', '/d/notes.md'],
    ['/d/notes.txt', 'md', '/d/notes.txt'],
    ['/d/.hidden', 'md', '/d/.hidden.md'],
    ['/d.v2/plan', 'pdf', '/d.v2/plan.pdf'],
    ['/d/读书笔记', 'md', '/d/读书笔记.md'],
  ] as const)('%s with the %s dialog writes %s', (chosen, extension, target) => {
    expect(withDefaultExtension(chosen, extension)).toBe(target);
  });
});
