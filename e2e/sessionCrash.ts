/**
 * Crash rounds for the session backup: an editor with three tabs (a saved file with unsaved
 * edits, an untitled document with a pasted image, a GBK file with edits) is typed into and
 * killed with SIGKILL at a random moment; the next start must bring back every tab, every
 * edit older than the backup delay and the image, byte for byte. Used by the end-to-end test
 * (a few rounds) and the soak benchmark (many).
 */
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from './harness';

/** The delay after which an edit must be in the backup. */
export const BACKUP_DELAY_MS = 700;

/** The GBK file's first text: enough Chinese for the program to recognise the encoding. */
const GBK_TEXT = '# 编码\n\n这是一个用国标扩展编码保存的中文文档，用来检查恢复以后仍然按原来的编码保存。\n';

/** The GBK bytes of `text` (the system's iconv). */
export function gbkBytes(text: string): Buffer {
  const converted = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text });
  if (converted.status !== 0) throw new Error(`iconv: ${converted.stderr}`);
  return converted.stdout;
}

export interface TabView {
  id: string;
  path: string | null;
  content: string;
  dirty: boolean;
  encoding: { name: string; bom: boolean };
  /** Its pending images: relative path and base64 bytes. */
  images: Array<{ relPath: string; base64: string }>;
}

/** The tabs as the page's store holds them. */
export function readTabs(editor: Editor): Promise<TabView[]> {
  return editor.browser.execute(() => {
    const hooks = (window as any).__marluneTest;
    const toBase64 = (bytes: Uint8Array) => {
      let binary = '';
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(binary);
    };
    return hooks.documentStore.getState().tabs.map((tab: any) => ({
      id: tab.id,
      path: tab.path,
      content: tab.content,
      dirty: tab.dirty,
      encoding: tab.encoding,
      images: hooks.pendingImages.entriesOf(tab.id).map(([relPath, entry]: [string, any]) => ({ relPath, base64: toBase64(entry.bytes) })),
    }));
  });
}

/** The active tab's path (null: untitled). */
export function activePath(editor: Editor): Promise<string | null> {
  return editor.browser.execute(() => (window as any).__marluneTest.documentStore.getActive().path);
}

/** The program's process on the home's bus. */
export function programPid(home: TestHome): number {
  const pid = /uint32 (\d+)/.exec(home.busCall('GetConnectionUnixProcessID', 'com.marlune.desktop'));
  if (!pid) throw new Error('the program is not on the bus');
  return Number(pid[1]);
}

/** Kills the program with SIGKILL and ends the WebDriver session's remains. */
export async function killEditor(editor: Editor): Promise<void> {
  process.kill(programPid(editor.home), 'SIGKILL');
  await editor.close();
}

/** The stored session file (null when absent). */
export function storedSession(home: TestHome): any {
  const path = join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'session-v1.json');
  return existsSync(path) ? JSON.parse(readFileSync(path, 'utf8')) : null;
}

/** Waits until the stored session satisfies `check`. */
export async function waitForBackup(editor: Editor, check: (session: any) => boolean, message: string): Promise<void> {
  await editor.browser.waitUntil(
    async () => {
      try {
        return check(storedSession(editor.home));
      } catch {
        return false;
      }
    },
    { timeout: 20000, interval: 100, timeoutMsg: message },
  );
}

/** Activates a tab and puts the cursor at the end of its text. */
export async function focusTabEnd(editor: Editor, id: string): Promise<void> {
  await editor.browser.execute((tab: string) => (window as any).__marluneTest.documentStore.activateTab(tab), id);
  await editor.browser.waitUntil(
    () =>
      editor.browser.execute(() => {
        const view = (window as any).__marluneTest.activeEditorView();
        if (!view) return false;
        view.focus();
        view.dispatch({ selection: { anchor: view.state.doc.length } });
        return view.hasFocus;
      }),
    { timeout: 10000, timeoutMsg: 'the tab did not take the keyboard' },
  );
}

/** Pastes a PNG drawn in the page at the cursor, as a screenshot from the clipboard arrives. */
export async function pasteImage(editor: Editor, color: string): Promise<Buffer> {
  const base64 = await editor.browser.execute(
    (fill: string) =>
      new Promise<string>((done) => {
        const canvas = document.createElement('canvas');
        canvas.width = 48;
        canvas.height = 32;
        const context = canvas.getContext('2d')!;
        context.fillStyle = fill;
        context.fillRect(0, 0, 48, 32);
        canvas.toBlob(async (blob) => {
          const bytes = new Uint8Array(await blob!.arrayBuffer());
          const data = new DataTransfer();
          data.items.add(new File([bytes], 'image.png', { type: 'image/png' }));
          const view = (window as any).__marluneTest.activeEditorView();
          view.contentDOM.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
          done(btoa(String.fromCharCode(...bytes)));
        }, 'image/png');
      }),
    color,
  );
  return Buffer.from(base64, 'base64');
}

/** What one crash round found. */
export interface RoundReport {
  round: number;
  /** Characters typed this round, and how many of them were older than the delay at the kill. */
  typed: number;
  due: number;
  /** Characters older than the delay that did not come back (must be 0). */
  lost: number;
  /** Faults other than lost characters: missing tabs, a text that is no typed state, the image. */
  faults: string[];
}

interface Keystroke {
  tab: string;
  text: string;
  /** When the page had the key (test clock). */
  at: number;
}

/** The editor of the crash rounds and what its tabs must hold. */
export class CrashRounds {
  readonly dir: string;
  editor!: Editor;
  /** The text each tab (by label) must hold when nothing was lost. */
  private expected = new Map<string, string>();
  private imageBytes!: Buffer;
  private random: () => number;

  constructor(
    readonly home: TestHome,
    seed = 1,
  ) {
    this.dir = join(home.root, 'notes');
    let state = seed >>> 0 || 1;
    this.random = () => {
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      return (state >>> 0) / 2 ** 32;
    };
  }

  get filePath(): string {
    return join(this.dir, 'a.md');
  }
  get gbkPath(): string {
    return join(this.dir, 'gbk.md');
  }

  /** Starts the editor with the three tabs and waits until they are backed up. */
  async setUp(env: Record<string, string> = {}): Promise<void> {
    mkdirSync(this.dir, { recursive: true });
    writeFileSync(this.filePath, '# A\n\nalpha\n');
    writeFileSync(this.gbkPath, gbkBytes(GBK_TEXT));
    this.editor = await startEditor({ home: this.home, env });
    await this.editor.changeSetting('pindrel.externalOpenReadOnly', 'off');
    for (const path of [this.filePath, this.gbkPath]) {
      this.editor.secondLaunch([path]);
      await this.editor.browser.waitUntil(async () => (await readTabs(this.editor)).some((tab) => tab.path === path), {
        timeout: 15000,
        timeoutMsg: `${path} did not open`,
      });
    }
    const untitled = await this.editor.browser.execute(() => (window as any).__marluneTest.documentStore.newTab(''));
    await focusTabEnd(this.editor, untitled);
    this.imageBytes = await pasteImage(this.editor, '#c03060');
    await this.editor.browser.waitUntil(async () => (await readTabs(this.editor)).some((tab) => tab.images.length === 1), {
      timeout: 10000,
      timeoutMsg: 'the pasted image did not become pending',
    });
    for (const tab of await this.tabsByLabel()) {
      const typed = ` ${tab.label} edited`;
      await focusTabEnd(this.editor, tab.view.id);
      await this.editor.browser.keys(typed);
    }
    await this.editor.browser.waitUntil(async () => (await this.tabsByLabel()).every(({ view }) => view.content.endsWith('edited')), {
      timeout: 10000,
      timeoutMsg: 'the first edits did not arrive',
    });
    for (const { label, view } of await this.tabsByLabel()) this.expected.set(label, view.content);
    await waitForBackup(this.editor, (s) => s?.tabs?.length === 3 && s.tabs.every((t: any) => t.content.endsWith('edited')), 'the first backup was not written');
  }

  /** The three tabs with their labels: file, untitled, gbk. */
  async tabsByLabel(): Promise<Array<{ label: string; view: TabView }>> {
    const tabs = await readTabs(this.editor);
    const label = (tab: TabView) => (tab.path === this.filePath ? 'file' : tab.path === this.gbkPath ? 'gbk' : tab.path === null ? 'untitled' : 'other');
    return tabs.map((view) => ({ label: label(view), view }));
  }

  /**
   * Types into the tabs in a random order and kills the program at a random moment of it;
   * starts it again and compares what came back with what was typed.
   */
  async round(round: number, env: Record<string, string> = {}): Promise<RoundReport> {
    const tabs = await this.tabsByLabel();
    const order = tabs.map((tab) => ({ ...tab, key: this.random() })).sort((a, b) => a.key - b.key);
    const strokes: Keystroke[] = [];
    const killAfter = 1500 + this.random() * 2500;
    const started = Date.now();
    let killedAt = 0;
    const killing = new Promise<void>((done) =>
      setTimeout(() => {
        killedAt = Date.now();
        process.kill(programPid(this.home), 'SIGKILL');
        done();
      }, killAfter),
    );
    try {
      typing: for (let pass = 0; ; pass++) {
        for (const tab of order) {
          await focusTabEnd(this.editor, tab.view.id);
          for (let i = 0; i < 12; i++) {
            const text = String.fromCharCode(97 + ((round * 7 + pass * 3 + i) % 26));
            // A key on its way when the program is killed (its call may even fail) may or may
            // not have arrived: it counts as typed but never as due.
            const stroke = { tab: tab.label, text, at: Infinity };
            strokes.push(stroke);
            await this.editor.browser.keys(text);
            if (killedAt) break typing;
            stroke.at = Date.now();
          }
        }
        if (Date.now() - started > killAfter + 5000) break;
      }
    } catch {
      // The keys that failed went to a program already killed.
    }
    await killing;
    await this.editor.close();
    this.editor = await startEditor({ home: this.home, env });
    return this.compare(round, strokes, killedAt);
  }

  private async compare(round: number, strokes: Keystroke[], killedAt: number): Promise<RoundReport> {
    const report: RoundReport = { round, typed: strokes.length, due: 0, lost: 0, faults: [] };
    let restored: Array<{ label: string; view: TabView }> = [];
    try {
      await this.editor.browser.waitUntil(
        async () => {
          restored = await this.tabsByLabel();
          return ['file', 'untitled', 'gbk'].every((label) => restored.some((tab) => tab.label === label));
        },
        { timeout: 20000 },
      );
    } catch {
      report.faults.push(`tabs after the restart: ${restored.map((tab) => tab.label).join(', ')}`);
    }
    for (const { label, view } of restored) {
      if (label === 'other') continue;
      const before = this.expected.get(label)!;
      const typed = strokes.filter((stroke) => stroke.tab === label);
      const all = typed.map((stroke) => stroke.text).join('');
      const due = typed.filter((stroke) => stroke.at <= killedAt - BACKUP_DELAY_MS).length;
      report.due += due;
      const kept = view.content.length - before.length;
      if (!view.content.startsWith(before) || kept < 0 || kept > all.length || view.content !== before + all.slice(0, kept)) {
        report.faults.push(`${label}: the text is no state that was typed`);
        // The next round compares with what came back, so one fault is counted once.
        this.expected.set(label, view.content);
        continue;
      }
      report.lost += Math.max(0, due - kept);
      this.expected.set(label, view.content);
      if (label !== 'untitled' && !view.dirty) report.faults.push(`${label}: not marked unsaved`);
      if (label === 'gbk' && view.encoding.name !== 'GBK') report.faults.push(`gbk: came back as ${view.encoding.name}`);
      if (label === 'untitled') {
        const image = view.images.length === 1 ? Buffer.from(view.images[0].base64, 'base64') : null;
        if (!image?.equals(this.imageBytes)) report.faults.push('untitled: the pasted image did not come back byte for byte');
      }
    }
    return report;
  }

  /** Saves the GBK tab; answers the file's bytes and the bytes its text must have. */
  async saveGbk(): Promise<{ written: Buffer; expected: Buffer }> {
    const gbk = (await this.tabsByLabel()).find((tab) => tab.label === 'gbk')!;
    await focusTabEnd(this.editor, gbk.view.id);
    await this.editor.browser.keys(['Control', 's']);
    await this.editor.browser.waitUntil(async () => !(await this.tabsByLabel()).find((tab) => tab.label === 'gbk')!.view.dirty, {
      timeout: 10000,
      timeoutMsg: 'the GBK file was not saved',
    });
    return { written: readFileSync(this.gbkPath), expected: gbkBytes(gbk.view.content) };
  }
}
