/**
 * Open files changed, renamed and deleted by other programs, in the real program: a clean
 * tab reloads keeping the cursor, a tab with unsaved edits is marked in conflict and asked
 * about once, a tab whose file got the editor's own text becomes clean, a renamed file is
 * followed, a deleted one is marked unavailable, and the program's own saves are never
 * taken for outside changes. Then a storm of changes in the workspace while the user types.
 */
import { mkdirSync, readFileSync, renameSync, unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { runFileStorm } from './fileStorm';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';
import { openFromTree, showWorkspace } from './workspaceFolder';

const RELOADED = 'File changed externally; content updated';
const RELOADED_FROM_DISK = 'Reloaded from disk';
const CONFLICT = 'Both the disk file and editor have changed. Reload from disk or use Save As to keep your edits.';
const MISSING = 'The current file was moved, deleted, or cannot be read. Save it elsewhere or reopen it.';

let home: TestHome;
let editor: Editor;
let ws: string;

/** A tab as the document store holds it. */
interface Tab {
  path: string | null;
  content: string;
  dirty: boolean;
  revision: number;
  externalStatus: 'conflict' | 'unavailable' | 'none';
}

interface PageRecord {
  toasts: string[];
  reloadDialogs: number;
  events: { name: string; at: number }[];
}

beforeAll(async () => {
  home = new TestHome();
  ws = join(home.root, 'ws');
  mkdirSync(ws);
  editor = await startEditor({ home, env: { LANGUAGE: 'en_GB' } });
  await editor.browser.execute(() => {
    const record: PageRecord = { toasts: [], reloadDialogs: 0, events: [] };
    (window as unknown as { __record: PageRecord }).__record = record;
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) {
          if (!(node instanceof HTMLElement)) continue;
          if (node.classList.contains('toast')) record.toasts.push(node.textContent ?? '');
          if (node.matches('.reload-dialog') || node.querySelector('.reload-dialog')) record.reloadDialogs++;
        }
    }).observe(document.body, { childList: true, subtree: true });
    for (const name of ['file-changed', 'dir-changed'])
      window.__marlune!.listen(name, () => record.events.push({ name, at: performance.now() }));
  });
  await showWorkspace(editor, ws);
});
afterAll(async () => {
  await editor?.close();
  home?.dispose();
});

async function waitFor(what: string, check: () => Promise<boolean>, timeout = 15000): Promise<void> {
  await editor.browser.waitUntil(check, { timeout, interval: 50, timeoutMsg: `waited in vain for ${what}` });
}

const record = (): Promise<PageRecord> => editor.browser.execute(() => (window as unknown as { __record: PageRecord }).__record);

async function tabs(): Promise<Tab[]> {
  return editor.browser.execute(() =>
    (window as any).__marluneTest.documentState().tabs.map((doc: Tab) => ({
      path: doc.path,
      content: doc.content,
      dirty: doc.dirty,
      revision: doc.revision,
      externalStatus: doc.externalStatus ?? 'none',
    })),
  );
}

async function tab(path: string): Promise<Tab | undefined> {
  return (await tabs()).find((doc) => doc.path === path);
}

const activePath = () => editor.browser.execute(() => document.querySelector('.doc-tab--active')?.getAttribute('title') ?? null);

/** The active editor's text and cursor. */
function activeEditor(): Promise<{ text: string; head: number } | null> {
  return editor.browser.execute(() => {
    const view = (window as any).__marluneTest.activeEditorView();
    return view ? { text: view.state.doc.toString(), head: view.state.selection.main.head } : null;
  });
}

/** Writes a file in the workspace and opens it from the tree, as a user would. */
async function openNew(name: string, text: string): Promise<string> {
  const path = join(ws, name);
  writeFileSync(path, text);
  await openFromTree(editor, path);
  await waitFor(`${name}'s text`, async () => (await activeEditor())?.text === text);
  return path;
}

async function clickIntoText(): Promise<void> {
  await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
}

async function typeAtEnd(text: string): Promise<void> {
  await clickIntoText();
  await editor.browser.keys(['Control', 'End']);
  await editor.browser.keys(text);
}

const statusMarker = (path: string) => editor.browser.$(`.doc-tab[title="${path}"] .doc-tab__status`);
const reloadDialog = () => editor.browser.$('.reload-dialog');
const checkNow = () => editor.browser.execute(() => (window as any).__marluneTest.outsideChanges.check().then(() => true));
const checkCount = (): Promise<number> => editor.browser.execute(() => (window as any).__marluneTest.outsideChanges.checkCount());
const count = (list: string[], text: string) => list.filter((item) => item.includes(text)).length;

describe('outside changes to open files', () => {
  it('reloads a clean file changed by another program, keeps the cursor and says so', async () => {
    const path = await openNew('clean.md', 'first paragraph\n\nsecond paragraph\n');
    await clickIntoText();
    await editor.browser.keys(['Control', 'End']);
    for (let i = 0; i < 4; i++) await editor.browser.keys('ArrowLeft');
    const before = (await activeEditor())!;
    expect(before.text.slice(0, before.head)).toBe('first paragraph\n\nsecond paragr');

    writeFileSync(path, 'first paragraph, rewritten elsewhere\n\nsecond paragraph\n');
    await waitFor('the reload', async () => (await activeEditor())?.text.startsWith('first paragraph, rewritten') ?? false);
    const after = (await activeEditor())!;
    expect(after.text.slice(0, after.head)).toBe('first paragraph, rewritten elsewhere\n\nsecond paragr');
    expect(await tab(path)).toMatchObject({ dirty: false, revision: 1 });
    await waitFor('the notice', async () => count((await record()).toasts, RELOADED) === 1);
  });

  it('marks a file with unsaved edits in conflict, asks once, keeps the edits and refuses the save', async () => {
    const path = await openNew('dirty.md', 'what the file said\n');
    await typeAtEnd('my edit');
    await waitFor('the tab to be dirty', async () => (await tab(path))?.dirty === true);
    const dialogsBefore = (await record()).reloadDialogs;

    writeFileSync(path, 'changed elsewhere\n');
    await (await reloadDialog()).waitForDisplayed({ timeout: 15000 });
    expect(await (await statusMarker(path)).isExisting()).toBe(true);
    expect(await (await reloadDialog()).getText()).toContain('This file was modified externally. Reload? Unsaved changes will be lost.');
    await saveShot(editor, 'outside-changes-reload-dialog');

    await (await editor.browser.$('.reload-dialog [data-choice="keep"]')).click();
    await (await reloadDialog()).waitForDisplayed({ reverse: true, timeout: 5000 });
    // Later checks and later changes of the file do not ask again.
    await checkNow();
    const checks = await checkCount();
    writeFileSync(path, 'changed elsewhere again\n');
    await waitFor('the check after the second change', async () => (await checkCount()) > checks);
    await checkNow();
    expect((await record()).reloadDialogs).toBe(dialogsBefore + 1);
    expect(await tab(path)).toMatchObject({ content: 'what the file said\nmy edit', dirty: true, externalStatus: 'conflict' });
    expect(await (await statusMarker(path)).isExisting()).toBe(true);

    const errorsBefore = count((await record()).toasts, CONFLICT);
    await editor.browser.keys(['Control', 's']);
    await waitFor('the refusal', async () => count((await record()).toasts, CONFLICT) > errorsBefore);
    expect(readFileSync(path, 'utf8')).toBe('changed elsewhere again\n');

    // Coming back to the tab asks again.
    await (await editor.browser.$(`.doc-tab[title="${join(ws, 'clean.md')}"]`)).click();
    await waitFor('the other tab', async () => (await activePath()) === join(ws, 'clean.md'));
    await (await editor.browser.$(`.doc-tab[title="${path}"]`)).click();
    await (await reloadDialog()).waitForDisplayed({ timeout: 15000 });
    expect((await record()).reloadDialogs).toBe(dialogsBefore + 2);

    // The file put back as the tab read it: the question goes by itself; a new change asks again.
    writeFileSync(path, 'what the file said\n');
    await (await reloadDialog()).waitForDisplayed({ reverse: true, timeout: 15000 });
    expect(await tab(path)).toMatchObject({ content: 'what the file said\nmy edit', dirty: true, externalStatus: 'none' });
    writeFileSync(path, 'changed elsewhere again\n');
    await (await reloadDialog()).waitForDisplayed({ timeout: 15000 });
    expect((await record()).reloadDialogs).toBe(dialogsBefore + 3);

    // Reload takes the disk's text.
    await (await editor.browser.$('.reload-dialog [data-choice="reload"]')).click();
    await (await reloadDialog()).waitForDisplayed({ reverse: true, timeout: 5000 });
    await waitFor('the reloaded text', async () => (await activeEditor())?.text === 'changed elsewhere again\n');
    expect(await tab(path)).toMatchObject({ dirty: false, externalStatus: 'none' });
    await waitFor('the notice', async () => count((await record()).toasts, RELOADED_FROM_DISK) === 1);
  });

  it('takes a file written with exactly the editor’s text as saved, without asking', async () => {
    const path = await openNew('same.md', 'same\n');
    await typeAtEnd('typed');
    await waitFor('the tab to be dirty', async () => (await tab(path))?.dirty === true);
    const dialogsBefore = (await record()).reloadDialogs;
    const revision = (await tab(path))!.revision;
    writeFileSync(path, (await activeEditor())!.text);
    await waitFor('the tab to be clean', async () => (await tab(path))?.dirty === false);
    await checkNow();
    expect(await tab(path)).toMatchObject({ content: 'same\ntyped', externalStatus: 'none', revision });
    expect(await editor.browser.$$('.doc-tab--active .doc-tab__dirty')).toHaveLength(0);
    expect((await record()).reloadDialogs).toBe(dialogsBefore);
  });

  it('follows a file renamed by another program: the tab, the recent files, the last file and the tree', async () => {
    const path = await openNew('before.md', '# Renamed\n');
    const moved = join(ws, 'after.md');
    renameSync(path, moved);
    await waitFor('the tab to follow', async () => (await activePath()) === moved);
    expect(await tab(moved)).toMatchObject({ content: '# Renamed\n', externalStatus: 'none' });
    const settings = await editor.browser.execute(() => {
      const store = (window as any).__marluneTest.settingsStore;
      return { recent: JSON.parse(store.read('pindrel.recent') ?? '[]') as string[], last: store.read('pindrel.lastFile') as string };
    });
    expect(settings.recent[0]).toBe(moved);
    expect(settings.recent).not.toContain(path);
    expect(settings.last).toBe(moved);
    await (await editor.browser.$(`.tree-row[data-path="${moved}"]`)).waitForExist({ timeout: 15000 });
  });

  it('marks a deleted file unavailable, keeps its text and tells it once', async () => {
    const path = await openNew('gone.md', 'still here\n');
    unlinkSync(path);
    await (await statusMarker(path)).waitForExist({ timeout: 15000 });
    expect(await (await statusMarker(path)).getAttribute('aria-label')).toBe(MISSING);
    await waitFor('the notice', async () => count((await record()).toasts, MISSING) === 1);
    await saveShot(editor, 'outside-changes-unavailable');
    await checkNow();
    writeFileSync(join(ws, 'clean.md'), 'another change that starts a check\n');
    await waitFor('the check after it', async () => (await tab(join(ws, 'clean.md')))?.content === 'another change that starts a check\n');
    await checkNow();
    expect(count((await record()).toasts, MISSING)).toBe(1);
    expect(await tab(path)).toMatchObject({ content: 'still here\n', externalStatus: 'unavailable' });
  });

  it('never takes the program’s own saves for outside changes, though the watcher reports them while it types on', async () => {
    const path = await openNew('own.md', 'saved by me\n');
    const before = await record();
    const eventsBefore = before.events.filter((event) => event.name === 'file-changed').length;
    // Checks run all the time meanwhile, not only after the watcher's bursts.
    await editor.browser.execute(() => {
      (window as any).__checking = setInterval(() => (window as any).__marluneTest.outsideChanges.check(), 3);
    });
    try {
      for (let round = 1; round <= 6; round++) {
        await typeAtEnd(` r${round}`);
        await editor.browser.keys(['Control', 's']);
        await editor.browser.keys('x');
        const typed = (await activeEditor())!.text;
        await waitFor(`save ${round}`, async () => readFileSync(path, 'utf8') === typed.slice(0, -1));
      }
    } finally {
      await editor.browser.execute(() => clearInterval((window as any).__checking));
    }
    await checkNow();
    const after = await record();
    expect(after.events.filter((event) => event.name === 'file-changed').length).toBeGreaterThan(eventsBefore);
    expect(await tab(path)).toMatchObject({
      content: 'saved by me\n r1x r2x r3x r4x r5x r6x',
      dirty: true,
      revision: 0,
      externalStatus: 'none',
    });
    expect(after.reloadDialogs).toBe(before.reloadDialogs);
    expect(count(after.toasts, RELOADED)).toBe(count(before.toasts, RELOADED));
  });
});

describe('a storm of outside changes while the user types', () => {
  it('runs one check per burst, ends with the final text or the conflict marker, and loses nothing typed', async () => {
    const changing = await openNew('changing.md', 'version 0\n');
    const edited = await openNew('edited.md', 'to be rewritten\n');
    await typeAtEnd('mine');
    const typed = await openNew('typed.md', 'typed during the storm:');
    await typeAtEnd(' ');
    const startedAt = await editor.browser.execute(() => performance.now());
    const checksBefore = await checkCount();
    const dialogsBefore = (await record()).reloadDialogs;

    const storm = runFileStorm({ churn: join(ws, 'churn'), rewrite: changing, sometimes: edited, seconds: 10, rounds: 200 });
    let stormOver = false;
    void storm.finally(() => (stormOver = true));
    let sent = '';
    for (let chunk = 0; !stormOver; chunk++) {
      // WebDriver here drops the second of two equal characters in a row: "w11" would arrive as "w1".
      const words = `w${[...String(chunk)].join('-')} `;
      await editor.browser.keys(words);
      sent += words;
    }
    const result = await storm;

    await waitFor('the final version', async () => (await tab(changing))?.content === result.final, 30000);
    const endedAt = await editor.browser.execute(() => performance.now());
    expect(await tab(changing)).toMatchObject({ dirty: false, externalStatus: 'none' });
    expect(await tab(edited)).toMatchObject({ content: 'to be rewritten\nmine', dirty: true, externalStatus: 'conflict' });
    expect(await (await statusMarker(edited)).isExisting()).toBe(true);
    expect(await tab(typed)).toMatchObject({ content: `typed during the storm: ${sent}`, externalStatus: 'none' });
    await waitFor('the typed text in the editor', async () => (await activeEditor())?.text === `typed during the storm: ${sent}`);

    // The bursts of file-changed events the page saw (a gap of 100 ms starts a new one),
    // against the checks that ran meanwhile.
    const events = (await record()).events.filter((event) => event.at >= startedAt && event.at <= endedAt);
    const fileEvents = events.filter((event) => event.name === 'file-changed').map((event) => event.at);
    const bursts = fileEvents.filter((at, i) => i === 0 || at - fileEvents[i - 1] > 100).length;
    const checks = (await checkCount()) - checksBefore;
    console.log(`storm: ${result.rounds} rounds, ${events.length} events (${fileEvents.length} file-changed) in ${bursts} bursts, ${checks} checks, ${sent.length} characters typed`);
    expect(events.length).toBeGreaterThanOrEqual(10000);
    expect(checks).toBeGreaterThanOrEqual(1);
    expect(checks).toBeLessThanOrEqual(bursts);
    expect((await record()).reloadDialogs).toBe(dialogsBefore);
  });
});
