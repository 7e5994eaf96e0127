import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, startFakePortal } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';

// The program's real native dialogs, answered by a file chooser portal on the test's bus.
let home: TestHome;
let portal: FakePortal;
let editor: Editor;

beforeAll(async () => {
  home = new TestHome();
  portal = await startFakePortal(home);
  editor = await startEditor({ home, env: { GTK_USE_PORTAL: '1' } });
});
afterAll(async () => {
  await editor?.close();
  portal?.stop();
  home?.dispose();
});

function shell(service: string, args: Record<string, unknown> = {}) {
  return editor.invoke(`shell:${service}`, args);
}

/** The dialog the portal saw last. */
function lastCall(): Record<string, unknown> {
  const calls = portal.calls();
  expect(calls.length).toBeGreaterThan(0);
  return calls[calls.length - 1];
}

const HTML_FILTER = ['HTML', [[0, '*.[hH][tT][mM][lL]']]];

describe('save dialog', () => {
  it.each([
    ['a proposed name', { fileName: 'Meeting notes.html' }, { current_name: 'Meeting notes.html' }],
    [
      'a full default path',
      { defaultPath: '/srv/exports/report.html' },
      { current_name: 'report.html', current_folder: '/srv/exports' },
    ],
    [
      'a default path and a name, the name winning',
      { defaultPath: '/srv/exports/report.html', fileName: 'other.html' },
      { current_name: 'other.html', current_folder: '/srv/exports' },
    ],
  ])('offers the HTML filter and %s, and answers the chosen path', async (_what, args, proposed) => {
    const target = join(home.root, 'out dir', 'chosen 页.html');
    portal.answer({ path: target });
    expect(await shell('dialog_save_file', { filter: 'HTML', title: 'Export as HTML', ...args })).toEqual({
      value: target,
    });
    expect(lastCall()).toMatchObject({
      method: 'SaveFile',
      title: 'Export as HTML',
      filters: [HTML_FILTER],
      ...proposed,
    });
  });

  it('answers null when the dialog is cancelled', async () => {
    portal.answer({ cancel: true });
    expect(await shell('dialog_save_file', { filter: 'HTML', fileName: 'x.html' })).toEqual({ value: null });
    expect(lastCall()).toMatchObject({ method: 'SaveFile', current_name: 'x.html' });
  });
});

describe('open dialog', () => {
  it('offers the Markdown filter and waits for the user to choose', async () => {
    const note = join(home.root, 'notes', 'today.md');
    mkdirSync(join(home.root, 'notes'), { recursive: true });
    writeFileSync(note, '# today\n');
    const before = portal.calls().length;
    // The dialog is open before the user answers.
    const answer = shell('dialog_open_file', { filter: 'Markdown' });
    await editor.browser.waitUntil(async () => portal.calls().length > before, {
      timeout: 10000,
      timeoutMsg: 'no dialog opened',
    });
    portal.answer({ path: note });
    expect(await answer).toEqual({ value: note });
    expect(lastCall()).toMatchObject({
      method: 'OpenFile',
      filters: [['Markdown', [[0, '*.[mM][dD]'], [0, '*.[mM][aA][rR][kK][dD][oO][wW][nN]'], [0, '*.[tT][xX][tT]']]]],
    });
    expect(lastCall().multiple ?? false).toBe(false);
  });

  it('answers every folder chosen in the folder dialog', async () => {
    const folders = [join(home.root, 'a'), join(home.root, 'b c')];
    for (const f of folders) mkdirSync(f, { recursive: true });
    portal.answer({ paths: folders });
    const answer = await shell('dialog_open_folders');
    // GTK hands the selection over in no particular order.
    expect('value' in answer && (answer.value as string[]).sort()).toEqual(folders);
    expect(lastCall()).toMatchObject({ method: 'OpenFile', directory: true, multiple: true });
  });
});
