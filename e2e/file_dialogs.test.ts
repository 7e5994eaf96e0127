import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, startFakePortal } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

// The program's real native dialogs, answered by a file chooser portal on the test's bus.
let home: TestHome;
let portal: FakePortal;
let editor: Editor;
/** The user's documents folder, as the desktop's user folders name it. */
let documents: string;

beforeAll(async () => {
  home = new TestHome();
  documents = join(home.env.HOME, 'Dokumente');
  mkdirSync(documents);
  writeFileSync(join(home.env.XDG_CONFIG_HOME, 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"\n');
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

/** Waits for the dialog after `before` dialogs and answers it. */
async function answerNext(before: number, choice: Parameters<FakePortal['answer']>[0]): Promise<Record<string, unknown>> {
  portal.answer(choice);
  await editor.browser.waitUntil(async () => portal.calls().length > before, { timeout: 15000, timeoutMsg: 'no dialog opened' });
  return portal.calls()[before];
}

async function chooseFromMenu(menu: string, id: string): Promise<void> {
  await (await editor.browser.$(`[data-menu="${menu}"]`)).click();
  const entry = await editor.browser.$(`[data-menu-id="${id}"]`);
  await entry.waitForDisplayed({ timeout: 5000 });
  await entry.click();
}

function toast(): Promise<{ text: string; kind: string }> {
  return editor.browser.execute(() => {
    const shown = document.querySelector('.toast');
    return { text: shown?.textContent ?? '', kind: shown?.className ?? '' };
  });
}

async function waitForToast(text: string): Promise<void> {
  await editor.browser.waitUntil(async () => (await toast()).text === text, {
    timeout: 15000,
    timeoutMsg: `no toast "${text}" (shown: "${(await toast()).text}")`,
  });
}

async function newDocumentWith(text: string): Promise<void> {
  await editor.browser.keys(['Control', 'n']);
  const content = await editor.browser.$('.editor-panel:not([hidden]) .cm-content');
  await content.waitForDisplayed({ timeout: 10000 });
  await content.click();
  await editor.browser.keys(text);
}

async function setLanguage(language: 'zh' | 'en'): Promise<void> {
  await chooseFromMenu('view', `language:${language}`);
}

describe('where the save dialogs start and what they propose', () => {
  it('saves an untitled document from the documents folder under the untitled name, adding .md to a bare name', async () => {
    await newDocumentWith('# Plan');
    const before = portal.calls().length;
    const asked = answerNext(before, { path: join(documents, 'plan') });
    await editor.browser.keys(['Control', 's']);
    expect(await asked).toMatchObject({ method: 'SaveFile', current_name: '未命名.md', current_folder: documents });
    await editor.browser.waitUntil(() => existsSync(join(documents, 'plan.md')), { timeout: 15000 });
    expect(readFileSync(join(documents, 'plan.md'), 'utf8')).toBe('# Plan');
    expect(existsSync(join(documents, 'plan'))).toBe(false);

    // Save As starts where the document lives, under its name.
    const again = answerNext(portal.calls().length, { cancel: true });
    await editor.browser.keys(['Control', 'Shift', 's']);
    expect(await again).toMatchObject({ current_name: 'plan.md', current_folder: documents });
  });

  it('exports beside the document as NAME.html, adding .html to a bare name', async () => {
    const asked = answerNext(portal.calls().length, { path: join(documents, 'handout') });
    await chooseFromMenu('file', 'exportHtml');
    expect(await asked).toMatchObject({ method: 'SaveFile', current_name: 'plan.html', current_folder: documents });
    await waitForToast('导出成功');
    expect(readFileSync(join(documents, 'handout.html'), 'utf8')).toContain('<h1');
  });

  it('asks before replacing a file under the completed name, and keeps it on Cancel', async () => {
    const target = join(documents, 'handout.html');
    writeFileSync(target, 'keep me');
    for (const [button, expected] of [
      ['cancel', 'keep me'],
      ['confirm', '<h1'],
    ] as const) {
      const asked = answerNext(portal.calls().length, { path: join(documents, 'handout') });
      await chooseFromMenu('file', 'exportHtml');
      await asked;
      const question = await editor.browser.$('.confirm-dialog');
      await question.waitForDisplayed({ timeout: 10000 });
      expect(await question.getText()).toContain('“handout.html”已存在，是否覆盖？');
      if (button === 'confirm') await saveShot(editor, 'replace-question-zh-light');
      await (await editor.browser.$(`.confirm-dialog [data-choice="${button}"]`)).click();
      if (button === 'confirm') {
        await waitForToast('导出成功');
        // The notice of the export before may still be showing: wait for the file itself.
        await editor.browser.waitUntil(async () => readFileSync(target, 'utf8').includes(expected), {
          timeout: 10000,
          timeoutMsg: `${target} was not replaced`,
        });
      } else await question.waitForDisplayed({ reverse: true, timeout: 10000 });
      expect(readFileSync(target, 'utf8')).toContain(expected);
    }
  });
});

describe('failures name the file, in the interface language', () => {
  it.each([
    ['zh', 'a folder', () => join(home.root, 'notes.md'), '无法打开“notes.md”：这是一个文件夹，不是文件。'],
    ['en', 'a binary file', () => join(home.root, 'photo.md'), 'Could not open “photo.md”: The text encoding could not be detected or decoded.'],
  ] as const)('%s: opening %s', async (language, _what, path, text) => {
    mkdirSync(join(home.root, 'notes.md'), { recursive: true });
    copyFileSync(resolve('e2e/fixtures/encodings/binary.bin'), join(home.root, 'photo.md'));
    await setLanguage(language);
    const asked = answerNext(portal.calls().length, { path: path() });
    await editor.browser.keys(['Control', 'o']);
    await asked;
    await waitForToast(text);
    expect((await toast()).kind).toContain('toast--error');
    await saveShot(editor, `open-failure-${language}-light`);
  });

  it.each([
    ['en', 'Could not save “denied.md”: Permission denied.'],
    ['zh', '无法保存“denied.md”：没有访问权限。'],
  ] as const)('%s: saving where the system refuses', async (language, text) => {
    await setLanguage(language);
    // Nobody may create files in /sys, not even root.
    const asked = answerNext(portal.calls().length, { path: '/sys/denied.md' });
    await editor.browser.keys(['Control', 'Shift', 's']);
    await asked;
    await waitForToast(text);
  });
});
