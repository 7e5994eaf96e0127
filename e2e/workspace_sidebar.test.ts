/**
 * The workspace sidebar in the real program: a folder opened from the welcome screen (the
 * folder chooser answered on the test's bus), the tree in the host's order, its expansion
 * kept across a restart, the tree's file operations with the tabs following, and the
 * outline of the sample document following the cursor.
 */
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { extractHeadings } from '../ui/shell/outline/headings';
import { type FakePortal, startFakePortal } from './desktop';
import { focusedFieldWrites, recordFocusedFieldWrites } from './focusedFieldWrites';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

let home: TestHome;
let portal: FakePortal;
let editor: Editor;
let ws: string;

const ENV = { GTK_USE_PORTAL: '1' };

function write(path: string, text: string): void {
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, text);
}

beforeAll(async () => {
  home = new TestHome();
  ws = join(home.root, 'ws');
  write(join(ws, 'Alpha', 'Beta', 'deep.md'), '# Deep\n');
  write(join(ws, 'Alpha', 'a.md'), '# A\n');
  write(join(ws, 'notes', 'open.md'), '# Open\n\nbody\n');
  write(join(ws, 'b.md'), '# B\n');
  write(join(ws, 'Zeta.md'), '# Z\n');
  write(join(ws, 'picture.png'), 'not a document');
  write(join(ws, '.marlune-assets', 'x.png'), 'asset');
  portal = await startFakePortal(home);
  editor = await startEditor({ home, env: ENV });
});
afterAll(async () => {
  await editor?.close();
  portal?.stop();
  home?.dispose();
});

/** The tree's rows as "depth:name", in order. */
function treeRows(e: Editor = editor): Promise<string[]> {
  return e.browser.execute(() =>
    [...document.querySelectorAll<HTMLElement>('.file-tree .tree-row')].map((row) => {
      const depth = Math.round((parseFloat(row.style.paddingLeft) - 4) / 12);
      const name = row.querySelector('.tree-row__name')?.textContent ?? `[${(row.querySelector('input') as HTMLInputElement | null)?.value}]`;
      return `${depth}:${name}`;
    }),
  );
}

async function waitFor(what: string, check: () => Promise<boolean>, timeout = 15000): Promise<void> {
  await editor.browser.waitUntil(check, { timeout, timeoutMsg: `waited in vain for ${what}` });
}

const row = (path: string) => editor.browser.$(`.tree-row[data-path="${path}"]`);

async function chevron(path: string): Promise<void> {
  await (await (await row(path)).$('.tree-chevron')).click();
}

/** Right-clicks a row and chooses the entry labelled `label`. */
async function rowMenu(path: string, label: string): Promise<void> {
  await (await row(path)).click({ button: 'right' });
  const item = await editor.browser.$(`//div[@role="menuitem"][span[normalize-space()="${label}"]]`);
  await item.waitForDisplayed({ timeout: 5000 });
  await item.click();
}

async function typeInNameBox(name: string): Promise<void> {
  // Typed as a user types: WebDriver's own clearing of a field would leave it, committing the box.
  const box = await editor.browser.$('.tree-name-box');
  await box.waitForDisplayed({ timeout: 5000 });
  await editor.browser.waitUntil(() => editor.browser.execute(() => document.activeElement?.classList.contains('tree-name-box') ?? false), {
    timeout: 5000,
  });
  await editor.browser.keys(['Control', 'a']);
  await editor.browser.keys([...name, 'Enter']);
}

function tabPaths(): Promise<string[]> {
  return editor.browser.execute(() => [...document.querySelectorAll('.doc-tab')].map((tab) => tab.getAttribute('title') ?? ''));
}

function setting(key: string): Promise<string | undefined> {
  return editor.browser.execute(
    (k: string) => (window as unknown as { __marluneTest: { settingsStore: { read(key: string): string | undefined } } }).__marluneTest.settingsStore.read(k),
    key,
  );
}

async function confirmDialog(): Promise<string> {
  const dialog = await editor.browser.$('.confirm-dialog');
  await dialog.waitForDisplayed({ timeout: 5000 });
  const text = await (await dialog.$('.modal__message')).getText();
  await (await dialog.$('[data-choice="confirm"]')).click();
  // The next question may follow in a dialog of its own at once.
  await editor.browser.waitUntil(
    () => editor.browser.execute((asked: string) => document.querySelector('.confirm-dialog .modal__message')?.textContent !== asked, text),
    { timeout: 5000 },
  );
  return text;
}

describe('outline', () => {
  it('lists the headings of the sample, follows the cursor and jumps on click', async () => {
    await (await editor.browser.$('.welcome__actions button:nth-child(4)')).click();
    await (await editor.browser.$('.sidebar__tab[data-panel="outline"]')).click();
    const sample = readFileSync(resolve('ui/public/sample.md'), 'utf8');
    const expected = extractHeadings(sample);
    expect(expected.length).toBeGreaterThan(3);
    await waitFor('the outline', async () => (await editor.browser.$$('.outline-item').length) === expected.length);
    const entries = await editor.browser.execute(() =>
      [...document.querySelectorAll<HTMLElement>('.outline-item')].map((item) => [item.textContent, item.dataset.level, item.dataset.line]),
    );
    expect(entries).toEqual(expected.map((h) => [h.text, String(h.level), String(h.line)]));
    const active = () => editor.browser.execute(() => document.querySelector('.outline-item--active')?.textContent ?? '');

    const target = expected[3];
    await (await editor.browser.$(`.outline-item[data-line="${target.line}"]`)).click();
    await waitFor('the clicked heading to become active', async () => (await active()) === target.text);

    await editor.browser.keys(['Control', 'End']);
    const last = expected[expected.length - 1];
    await waitFor('the last heading to become active', async () => (await active()) === last.text);
    await saveShot(editor, 'sidebar-outline');
    // Back to the welcome screen for the folder.
    await editor.browser.keys(['Control', 'w']);
    await (await editor.browser.$('.welcome')).waitForDisplayed({ timeout: 10000 });
  });
});

describe('files', () => {
  it('opens a folder from the welcome screen and lists it in the host order', async () => {
    portal.answer({ paths: [ws] });
    await (await editor.browser.$('.welcome__actions button:nth-child(3)')).click();
    await waitFor('the tree', async () => (await treeRows()).length === 5);
    expect(await treeRows()).toEqual(['0:ws', '1:Alpha', '1:notes', '1:b.md', '1:Zeta.md']);
    expect(await setting('pindrel.sidebarTab')).toBe('files');
  });

  it('keeps two expanded levels across a restart', async () => {
    await chevron(join(ws, 'Alpha'));
    await waitFor('Alpha open', async () => (await treeRows()).includes('2:Beta'));
    await chevron(join(ws, 'Alpha', 'Beta'));
    await waitFor('Beta open', async () => (await treeRows()).includes('3:deep.md'));
    const before = await treeRows();
    // The handle on the sidebar's edge makes it 60 px wider.
    const sidebarWidth = () => editor.browser.execute(() => Math.round(document.querySelector('.sidebar')!.getBoundingClientRect().width));
    const start = await sidebarWidth();
    const handle = await editor.browser.execute(() => {
      const rect = document.querySelector('.sidebar__resize')!.getBoundingClientRect();
      return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };
    });
    await editor.browser
      .action('pointer')
      .move(handle)
      .down()
      .move({ x: handle.x + 30, y: handle.y })
      .move({ x: handle.x + 60, y: handle.y })
      .up()
      .perform();
    await waitFor('the wider sidebar', async () => (await sidebarWidth()) === start + 60);
    await editor.close();
    editor = await startEditor({ home, env: ENV });
    await waitFor('the restored tree', async () => (await treeRows()).length === before.length);
    expect(await treeRows()).toEqual(before);
    expect(await sidebarWidth()).toBe(start + 60);
  });

  it('creates a note and renames it', async () => {
    // The root's buttons show while the pointer is over its row.
    await (await row(ws)).moveTo();
    await (await (await row(ws)).$('button[aria-label="新建文件"]')).click();
    expect((await treeRows())[1]).toBe('1:[未命名.md]');
    await typeInNameBox('first.md');
    const first = join(ws, 'first.md');
    await waitFor('the new note to open', async () => (await tabPaths()).includes(first));
    expect(existsSync(first)).toBe(true);

    await (await row(first)).click();
    await editor.browser.keys(['F2']);
    await typeInNameBox('second.md');
    const second = join(ws, 'second.md');
    await waitFor('the tab to follow', async () => (await tabPaths()).includes(second));
    expect(existsSync(first)).toBe(false);
    expect(existsSync(second)).toBe(true);
  });

  it('refuses a rename onto an existing name and touches neither file', async () => {
    const second = join(ws, 'second.md');
    await rowMenu(second, '重命名');
    await typeInNameBox('b.md');
    await (await editor.browser.$('.toast')).waitForDisplayed({ timeout: 5000 });
    expect(readFileSync(join(ws, 'b.md'), 'utf8')).toBe('# B\n');
    expect(existsSync(second)).toBe(true);
    expect(await tabPaths()).toContain(second);
  });

  it('renames the folder of an open note: the tab, recent list and last file follow', async () => {
    const open = join(ws, 'notes', 'open.md');
    await chevron(join(ws, 'notes'));
    await (await row(open)).click();
    await waitFor('the note to open', async () => (await tabPaths()).includes(open));
    await rowMenu(join(ws, 'notes'), '重命名');
    await typeInNameBox('journal');
    const moved = join(ws, 'journal', 'open.md');
    await waitFor('the tab to follow', async () => (await tabPaths()).includes(moved));
    expect(await tabPaths()).not.toContain(open);
    expect(JSON.parse((await setting('pindrel.recent')) ?? '[]')[0]).toBe(moved);
    expect(await setting('pindrel.lastFile')).toBe(moved);
    // The renamed folder stays open.
    await waitFor('the moved row', async () => (await treeRows()).includes('2:open.md'));
  });

  it('pastes a copy into its own folder: the conflict question, then a free name to confirm', async () => {
    const b = join(ws, 'b.md');
    await rowMenu(b, '复制');
    await rowMenu(b, '粘贴');
    const dialog = await editor.browser.$('.file-conflict-dialog');
    await dialog.waitForDisplayed({ timeout: 5000 });
    expect(await dialog.getText()).toContain('b.md');
    await saveShot(editor, 'sidebar-conflict');
    await (await dialog.$('[data-choice="rename"]')).click();
    const box = await editor.browser.$('.tree-name-box');
    await box.waitForDisplayed({ timeout: 10000 });
    const name = await box.getValue();
    expect(name).not.toBe('b.md');
    expect(existsSync(join(ws, name))).toBe(true);
    expect(readFileSync(join(ws, name), 'utf8')).toBe('# B\n');
    await editor.browser.keys(['Enter']);
  });

  it('deletes a folder holding a dirty open document after both questions', async () => {
    const moved = join(ws, 'journal', 'open.md');
    await (await row(moved)).click();
    await waitFor('the note to be active', async () =>
      editor.browser.execute((p: string) => document.querySelector('.doc-tab--active')?.getAttribute('title') === p, moved),
    );
    await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    await editor.browser.keys(['End', 'x', 'y']);
    await waitFor('the tab to be dirty', async () => (await editor.browser.$$('.doc-tab--dirty').length) > 0);
    await rowMenu(join(ws, 'journal'), '删除');
    expect(await confirmDialog()).toContain('journal');
    expect(await confirmDialog()).not.toContain('journal');
    await waitFor('the folder to go', async () => !existsSync(join(ws, 'journal')));
    await waitFor('the tab to close', async () => !(await tabPaths()).includes(moved));
    expect(readdirSync(ws).sort()).toContain('Alpha');
  });

  it('adds a dropped folder to the workspace and copies only the first dropped note into the folder under the pointer', async () => {
    const outside = join(home.root, 'outside');
    write(join(outside, 'more', 'm.md'), '# M\n');
    write(join(outside, 'one.md'), '# One\n\n![pic](.marlune-assets/pic.png)\n');
    write(join(outside, '.marlune-assets', 'pic.png'), 'png bytes');
    write(join(outside, 'two.md'), '# Two\n');
    const alpha = join(ws, 'Alpha');
    const box = await editor.browser.execute((p: string) => {
      const rect = document.querySelector(`.tree-row[data-path="${p}"]`)!.getBoundingClientRect();
      return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };
    }, alpha);
    const dropped = await editor.invoke('shell:test_drop_files', {
      paths: [join(outside, 'more'), join(outside, 'one.md'), join(outside, 'two.md')],
      ...box,
    });
    expect(dropped).toEqual({ value: { accepted: true } });
    await waitFor('the copy', async () => existsSync(join(alpha, 'one.md')));
    expect(existsSync(join(alpha, 'two.md'))).toBe(false);
    // The note's image goes with it into the folder's own asset folder; the original keeps its own.
    await waitFor('the image copy', async () => existsSync(join(alpha, '.marlune-assets', 'pic.png')));
    expect(readFileSync(join(alpha, '.marlune-assets', 'pic.png'), 'utf8')).toBe('png bytes');
    expect(readFileSync(join(alpha, 'one.md'), 'utf8')).toContain('](.marlune-assets/pic.png)');
    expect(readFileSync(join(outside, 'one.md'), 'utf8')).toBe('# One\n\n![pic](.marlune-assets/pic.png)\n');
    expect(existsSync(join(outside, '.marlune-assets', 'pic.png'))).toBe(true);
    await waitFor('the dropped folder in the workspace', async () =>
      (await treeRows()).includes('0:more'),
    );
    expect(JSON.parse((await setting('pindrel.workspaceFolders')) ?? '[]')).toEqual([ws, join(outside, 'more')]);
    await waitFor('the highlight to go', async () => (await editor.browser.$$('.tree-drop-target').length) === 0);
  });

  it('filters the tree as the user types, marking what matched', async () => {
    await (await editor.browser.$('.tree-filter')).click();
    await recordFocusedFieldWrites(editor);
    await editor.browser.keys([...'P.MD']);
    const filtered = '0:ws,1:Alpha,2:Beta,3:deep.md,0:more';
    await waitFor('the filtered tree', async () => (await treeRows()).join() === filtered).catch(() => undefined);
    await saveShot(editor, 'sidebar-filter');
    expect((await treeRows()).join()).toBe(filtered);
    // The filter keeps what was typed as typed: a script write would repaint the whole window.
    expect(await focusedFieldWrites(editor)).toEqual([]);
    expect(await editor.browser.execute(() => [...document.querySelectorAll('.tree-filter-highlight')].map((m) => m.textContent))).toEqual(['p.md']);
    await editor.browser.keys(['Control', 'a']);
    await editor.browser.keys(['Backspace']);
    await waitFor('the whole tree again', async () => (await treeRows()).includes('1:Zeta.md'));
  });

  it('looks right in both languages and the dark theme', async () => {
    await (await row(join(ws, 'b.md'))).click();
    await saveShot(editor, 'sidebar-files-zh');
    await editor.browser.execute(() => (window as unknown as { __marluneTest: { setLanguage(l: string): void } }).__marluneTest.setLanguage('en'));
    await waitFor('English', async () =>
      editor.browser.execute(() => document.querySelector('.sidebar__tab[data-panel="files"]')?.textContent === 'Files'),
    );
    await saveShot(editor, 'sidebar-files-en');
    // The colour theme as the settings dialog applies it: the root's theme attribute.
    await editor.browser.execute(() => {
      document.documentElement.dataset.theme = 'dark';
    });
    await saveShot(editor, 'sidebar-files-dark');
    await (await editor.browser.$('.sidebar__tab[data-panel="recent"]')).click();
    await saveShot(editor, 'sidebar-recent-dark');
  });
});
