import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type FakePortal, startFakePortal } from './desktop';
import { startEditor, TestHome, type Editor } from './harness';
import {
  activePath,
  CrashRounds,
  focusTabEnd,
  killEditor,
  pasteImage,
  readTabs,
  storedSession,
  waitForBackup,
} from './sessionCrash';
import { saveShot } from './shots';

// One home throughout: the crash rounds leave a session behind that the restore questions
// then work on. Every start after the first is a restart of the same program's folders.
let home: TestHome;
let portal: FakePortal;
let crash: CrashRounds;
const ENV = { GTK_USE_PORTAL: '1', LANGUAGE: 'en_GB' };
/** Crash rounds here; the soak benchmark runs fifty. */
const ROUNDS = 3;

const editor = (): Editor => crash.editor;

beforeAll(async () => {
  home = new TestHome();
  portal = await startFakePortal(home);
  crash = new CrashRounds(home, Number(process.env.MARLUNE_CRASH_SEED ?? Date.now() % 100000));
  await crash.setUp(ENV);
});
afterAll(async () => {
  await crash?.editor?.close();
  portal?.stop();
  home?.dispose();
});

/** The restore question shown now: its text, or null. */
function question(): Promise<string | null> {
  return editor().browser.execute(() => document.querySelector('.confirm-dialog .modal__message')?.textContent ?? null);
}

async function waitForQuestion(): Promise<string> {
  let text: string | null = null;
  await editor().browser.waitUntil(async () => (text = await question()) !== null, { timeout: 20000, timeoutMsg: 'no question was asked' });
  return text!;
}

async function answer(choice: 'confirm' | 'alternative' | 'cancel'): Promise<void> {
  await (await editor().browser.$(`.confirm-dialog [data-choice="${choice}"]`)).click();
  try {
    await editor().browser.waitUntil(async () => (await question()) === null, { timeout: 10000 });
  } catch {
    throw new Error(`the question stayed: ${await question()}`);
  }
}

/** Starts the program again on the same home (after a kill), with `args` on its command line. */
async function restart(args: string[] = []): Promise<void> {
  crash.editor = await startEditor({ home, env: ENV, args });
}

/** Starts keeping the text of every toast shown from now on. */
function recordToasts(): Promise<unknown> {
  return editor().browser.execute(() => {
    const shown: string[] = [];
    (window as any).shownToasts = shown;
    const note = () => {
      const text = document.querySelector('.toast')?.textContent ?? '';
      if (text && shown[shown.length - 1] !== text) shown.push(text);
    };
    note();
    new MutationObserver(note).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

const shownToasts = (): Promise<string[]> => editor().browser.execute(() => (window as any).shownToasts ?? []);

describe('session recovery after a crash', () => {
  it('brings back every tab, every edit older than the backup delay and the pasted image, round after round', async () => {
    const reports = [];
    for (let round = 1; round <= ROUNDS; round++) reports.push(await crash.round(round, ENV));
    for (const report of reports) {
      expect(report.faults, `round ${report.round}`).toEqual([]);
      expect(report.lost, `round ${report.round}: characters older than the delay lost`).toBe(0);
    }
    // The rounds typed, and killed the program with edits both older and younger than the delay.
    expect(reports.reduce((sum, r) => sum + r.due, 0)).toBeGreaterThan(5);
    expect(reports.reduce((sum, r) => sum + r.typed - r.due, 0)).toBeGreaterThan(0);
  });

  it('saves the restored GBK file as GBK', async () => {
    const { written, expected } = await crash.saveGbk();
    expect(written.equals(expected)).toBe(true);
  });
});

describe('questions about drafts whose file cannot be used', () => {
  it('asks about a draft whose file changed meanwhile; Cancel keeps it for the next start, Don\'t save drops it', async () => {
    await waitForBackup(
      editor(),
      (s) => s.tabs.some((t: any) => t.path === crash.filePath && t.dirty) && s.tabs.some((t: any) => t.path === crash.gbkPath && !t.dirty),
      'the draft and the saved GBK file are not backed up',
    );
    const draft = (await readTabs(editor())).find((tab) => tab.path === crash.filePath)!.content;
    await killEditor(editor());
    writeFileSync(crash.filePath, 'changed by another program\n');

    await restart();
    expect(await waitForQuestion()).toBe(
      `The file was moved, deleted, is unreadable, or has changed: ${crash.filePath}. Unsaved content remains. Save it elsewhere or discard it. Cancel keeps the backup without opening an extra tab.`,
    );
    await saveShot(editor(), 'session-restore-question');
    await answer('cancel');
    expect((await readTabs(editor())).map((tab) => tab.path)).not.toContain(crash.filePath);
    await waitForBackup(
      editor(),
      (s) => s.tabs.length === 3 && s.tabs[2].path === crash.filePath && s.tabs[2].content === draft,
      'the cancelled draft was not kept in the backup after the open tabs',
    );

    await killEditor(editor());
    await restart();
    expect(await waitForQuestion()).toContain(crash.filePath);
    await answer('alternative');
    await waitForBackup(editor(), (s) => s.tabs.length === 2 && s.tabs.every((t: any) => t.path !== crash.filePath), 'the dropped draft stayed');
  });

  it('asks about a draft whose file was deleted, and Save As writes it elsewhere', async () => {
    const gone = join(crash.dir, 'gone.md');
    writeFileSync(gone, 'will go\n');
    editor().secondLaunch([gone]);
    await editor().browser.waitUntil(async () => (await readTabs(editor())).some((tab) => tab.path === gone), { timeout: 15000 });
    await focusTabEnd(editor(), (await readTabs(editor())).find((tab) => tab.path === gone)!.id);
    await editor().browser.keys(' but kept');
    await waitForBackup(editor(), (s) => s.tabs.some((t: any) => t.path === gone && t.content === 'will go\n but kept'), 'the draft is not backed up');
    await killEditor(editor());
    rmSync(gone);

    await restart();
    expect(await waitForQuestion()).toContain(gone);
    await recordToasts();
    const target = join(crash.dir, 'rescued.md');
    portal.answer({ path: target });
    await answer('confirm');
    await editor().browser.waitUntil(async () => (await readTabs(editor())).some((tab) => tab.path === target && !tab.dirty), {
      timeout: 15000,
      timeoutMsg: 'the saved draft did not open',
    });
    expect((await import('node:fs')).readFileSync(target, 'utf8')).toBe('will go\n but kept');
    await editor().browser.waitUntil(async () => (await shownToasts()).includes(`Unsaved content saved to: ${target}`), {
      timeout: 5000,
      timeoutMsg: 'no notice named the saved draft',
    });
  });

  it('keeps a file handed over at start active while the session comes back around it', async () => {
    // A draft whose file changed makes the restore wait at its question.
    const pending = join(crash.dir, 'pending.md');
    writeFileSync(pending, 'pending\n');
    editor().secondLaunch([pending]);
    await editor().browser.waitUntil(async () => (await readTabs(editor())).some((tab) => tab.path === pending), { timeout: 15000 });
    await focusTabEnd(editor(), (await readTabs(editor())).find((tab) => tab.path === pending)!.id);
    await editor().browser.keys(' draft');
    await waitForBackup(editor(), (s) => s.tabs.some((t: any) => t.path === pending && t.dirty), 'the draft is not backed up');
    await killEditor(editor());
    writeFileSync(pending, 'changed\n');

    const started = join(crash.dir, 'started.md');
    writeFileSync(started, 'opened from the file manager\n');
    await restart([started]);
    await waitForQuestion();
    // A second launch while the question waits opens its file, and that file stays in front.
    const second = join(crash.dir, 'second.md');
    writeFileSync(second, 'second launch\n');
    editor().secondLaunch([second]);
    await editor().browser.waitUntil(async () => (await activePath(editor())) === second, { timeout: 15000 });
    await answer('cancel');
    const paths = (await readTabs(editor())).map((tab) => tab.path);
    expect(paths).toEqual(expect.arrayContaining([crash.gbkPath, started, second]));
    expect(await activePath(editor())).toBe(second);

    // Without a second launch, the file of the command line is the one in front.
    await killEditor(editor());
    await restart([started]);
    await waitForQuestion();
    await answer('cancel');
    expect(await activePath(editor())).toBe(started);
  });

  it('reports a snapshot of another version and writes over it', async () => {
    await killEditor(editor());
    const session = storedSession(home);
    writeFileSync(join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'session-v1.json'), JSON.stringify({ ...session, version: 2 }));
    await restart();
    await editor().browser.waitUntil(
      () => editor().browser.execute(() => document.querySelector('.toast')?.textContent === 'Invalid session backup'),
      { timeout: 20000, timeoutMsg: 'the invalid backup was not reported' },
    );
    await waitForBackup(editor(), (s) => s?.version === 1, 'the invalid backup was not replaced');
  });

  it('leaving the program writes the final tabs: an untitled draft with an image answered Don\'t save is gone', async () => {
    // The version case left a start with no tabs: a saved file and an untitled draft with an image.
    editor().secondLaunch([crash.gbkPath]);
    await editor().browser.waitUntil(async () => (await readTabs(editor())).some((tab) => tab.path === crash.gbkPath), { timeout: 15000 });
    const id = await editor().browser.execute(() => (window as any).__marluneTest.documentStore.newTab(''));
    await focusTabEnd(editor(), id);
    await pasteImage(editor(), '#3080c0');
    await editor().browser.keys(' draft to drop');
    await waitForBackup(editor(), (s) => s.tabs.some((t: any) => t.path === null && t.pendingImages.length === 1), 'the draft is not backed up');
    await (await editor().browser.$('button[aria-label="Close"]')).click();
    expect(await waitForQuestion()).toContain('Untitled');
    // Don't save: the window goes and the program ends, so nothing is asked of the page after the click.
    await (await editor().browser.$('.confirm-dialog [data-choice="alternative"]')).click();
    // The program ends on its own; the backup it left holds no untitled tab at once, with no
    // timed write to wait for.
    await home.waitForProgramExit();
    const session = storedSession(home);
    expect(session.tabs.some((t: any) => t.path === null)).toBe(false);
    expect(session.tabs.map((t: any) => t.path)).toContain(crash.gbkPath);
    await crash.editor.close();
    await restart();
    await editor().browser.waitUntil(async () => (await readTabs(editor())).some((tab) => tab.path === crash.gbkPath), { timeout: 20000 });
    expect((await readTabs(editor())).some((tab) => tab.path === null && tab.content !== '')).toBe(false);
  });

  it('a large draft and a large pasted image are stored whole, character for character and byte for byte', async () => {
    // Three pieces of text; the first cut of 512 Ki characters falls inside a pair of surrogates.
    const text = `a${'\u{1F600}中文 "q" \\\u0001 z\n'.repeat(100_000)}`;
    expect(text.charCodeAt(512 * 1024 - 1)).toBe(0xd83d);
    const size = 2_500_000;
    const id = await editor().browser.execute(
      (content: string, bytes: number) => {
        const hooks = (window as any).__marluneTest;
        const tab = hooks.documentStore.newTab(`${content}![](.marlune-assets/large.png)\n`);
        const image = Uint8Array.from({ length: bytes }, (_, i) => (i * 7 + (i >> 9)) & 255);
        hooks.pendingImages.register('.marlune-assets/large.png', image, 'image/png', tab);
        return tab;
      },
      text,
      size,
    );
    expect(id).toBeTruthy();
    await waitForBackup(editor(), (s) => s.tabs.some((t: any) => t.pendingImages.some((i: any) => i.relPath === '.marlune-assets/large.png')), 'the large draft is not backed up');
    const stored = storedSession(home).tabs.find((t: any) => t.pendingImages.some((i: any) => i.relPath === '.marlune-assets/large.png'));
    expect(stored.content === `${text}![](.marlune-assets/large.png)\n`).toBe(true);
    const bytes: number[] = stored.pendingImages[0].bytes;
    expect(bytes.length).toBe(size);
    expect(bytes.every((b, i) => b === ((i * 7 + (i >> 9)) & 255))).toBe(true);
  });
});

