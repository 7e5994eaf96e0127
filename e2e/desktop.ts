/**
 * Stand-ins for the rest of the desktop in end-to-end tests: another program reading the
 * clipboard, a default application that records what it was asked to open, a file
 * manager and a file chooser portal on the test's session bus, a window manager on the
 * test display, a user's keyboard, and a browser without network that opens exported pages.
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { appendFileSync, chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import type { TestHome } from './harness';

const PYTHON = '/usr/bin/python3';
const TOOLS = resolve(__dirname, 'tools');

/** The clipboard as seen from another X client. */
export function readClipboard(kind: 'text' | 'html' | 'image'): unknown {
  // An image comes back as Base64 pixels: megabytes for a large picture.
  const out = spawnSync(PYTHON, [join(TOOLS, 'clipboard_probe.py'), kind], {
    encoding: 'utf8',
    timeout: 20000,
    maxBuffer: 512 * 1024 * 1024,
  });
  if (out.status !== 0) throw new Error(`clipboard probe failed: ${out.stderr}`);
  return JSON.parse(out.stdout);
}

/**
 * Makes a recording program the default application for folders, Markdown files and
 * https links in this home; returns a function giving what it was started with (local
 * files as paths, whichever form the launcher handed over).
 */
export function installRecordingOpener(home: TestHome): () => string[] {
  const log = join(home.root, 'opened.log');
  const script = join(home.root, 'record-open.sh');
  writeFileSync(script, `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${log}'; done\n`);
  chmodSync(script, 0o755);
  const apps = join(home.env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, 'marlune-test-opener.desktop'),
    '[Desktop Entry]\nType=Application\nName=Recording opener\nNoDisplay=true\n' +
      `Exec=${script} %U\nMimeType=inode/directory;text/markdown;x-scheme-handler/https;\n`,
  );
  writeFileSync(
    join(home.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\ninode/directory=marlune-test-opener.desktop\n' +
      'text/markdown=marlune-test-opener.desktop\nx-scheme-handler/https=marlune-test-opener.desktop\n',
  );
  const asPath = (arg: string) => (arg.startsWith('file://') ? fileURLToPath(arg) : arg);
  return () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).map(asPath) : []);
}

/** Starts a Python stand-in on this home's bus and waits until it says "ready". */
async function startBusTool(home: TestHome, tool: string, args: string[], what: string): Promise<ChildProcess> {
  const child = spawn(PYTHON, [join(TOOLS, tool), ...args], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: await home.busAddress() },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  await new Promise<void>((ok, fail) => {
    child.stdout!.on('data', (d) => String(d).includes('ready') && ok());
    child.on('exit', () => fail(new Error(`the fake ${what} ended early`)));
  });
  return child;
}

/** The JSON lines a stand-in logged, oldest first. */
function loggedCalls<T>(log: string): T[] {
  return existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l) as T) : [];
}

/** A file manager answering FileManager1.ShowItems on this home's bus. */
export async function startFakeFileManager(home: TestHome): Promise<{ calls(): unknown[]; stop(): void }> {
  const log = join(home.root, 'file-manager.log');
  const child = await startBusTool(home, 'fake_file_manager.py', [log], 'file manager');
  return { calls: () => loggedCalls(log), stop: () => child.kill() };
}

/** What the user does in the next file dialog. */
export type DialogChoice = { path: string } | { paths: string[] } | { cancel: true };

export interface FakePortal {
  /** Queues the answer to the next dialog (a dialog opened earlier waits up to 20 s for it). */
  answer(choice: DialogChoice): void;
  /** Each dialog asked for: method, title and its options (current_name, filters, ...). */
  calls(): Record<string, unknown>[];
  /** The desktop's colour scheme (0 no preference, 1 dark, 2 light), announced as a change. */
  setColorScheme(scheme: 0 | 1 | 2): void;
  stop(): void;
}

/**
 * A file chooser portal on this home's bus that answers the program's native file dialogs
 * from a queue. GTK only goes through the portal when the editor runs with
 * GTK_USE_PORTAL=1 on this home: startEditor({ home, env: { GTK_USE_PORTAL: '1' } }),
 * after the portal has started. With that variable GLib also asks the portal for proxies
 * and network state (the fake answers: none, full network), so never set it on a home
 * without this portal: the editor would not start.
 */
export async function startFakePortal(home: TestHome): Promise<FakePortal> {
  const queue = join(home.root, 'portal-answers.jsonl');
  const log = join(home.root, 'portal-calls.jsonl');
  const settings = join(home.root, 'portal-settings.json');
  const child = await startBusTool(home, 'fake_portal.py', [queue, log, settings], 'portal');
  return {
    setColorScheme: (scheme) => writeFileSync(settings, JSON.stringify({ 'color-scheme': scheme })),
    answer: (choice) => appendFileSync(queue, `${JSON.stringify(choice)}\n`),
    calls: () => loggedCalls(log),
    stop: () => child.kill(),
  };
}

function windowManagerRunning(): boolean {
  const out = spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' });
  return out.status === 0 && /window id/.test(out.stdout);
}

/**
 * Minimising, maximising and full screen are the window manager's work; the test display
 * has none, so one is started (and a display that already has one is left alone). The one a
 * test file before stopped may still hold the display for a moment: `--replace` takes over
 * from it, and a start that failed anyway is tried again.
 */
export async function ensureWindowManager(home: TestHome): Promise<ChildProcess | undefined> {
  if (windowManagerRunning()) return undefined;
  let exitCode: number | null = null;
  for (let attempt = 0; attempt < 3; attempt++) {
    const wm = spawn('openbox', ['--sm-disable', '--replace'], {
      env: { ...process.env, HOME: home.env.HOME, XDG_CONFIG_HOME: home.env.XDG_CONFIG_HOME },
      stdio: 'ignore',
    });
    // A busy machine may take a while to bring it up; one that exited early says so at once.
    for (let i = 0; i < 300 && !windowManagerRunning() && wm.exitCode === null; i++) await new Promise((r) => setTimeout(r, 100));
    if (windowManagerRunning()) return wm;
    exitCode = wm.exitCode;
    wm.kill();
    await new Promise((r) => setTimeout(r, 500));
  }
  throw new Error(`the window manager did not start (exit code ${exitCode})`);
}

/** Stops a window manager `ensureWindowManager` started, and waits until it has gone. */
export async function stopWindowManager(wm: ChildProcess | undefined): Promise<void> {
  if (!wm || wm.exitCode !== null || wm.signalCode !== null) return;
  const gone = new Promise((r) => wm.once('exit', r));
  wm.kill();
  await gone;
}

/** The editor's main window on the test display (the visible window of class "marlune"). */
export function mainWindowId(): string {
  const out = spawnSync('xdotool', ['search', '--onlyvisible', '--classname', 'marlune'], { encoding: 'utf8' });
  const id = out.stdout.trim().split('\n')[0];
  if (out.status !== 0 || !id) throw new Error(`no editor window on the display: ${out.stderr}`);
  return id;
}

/** Gives the editor's main window the keyboard, as a click on its frame would (needs a window manager). */
export function focusMainWindow(): void {
  const out = spawnSync('xdotool', ['windowactivate', '--sync', mainWindowId()], { encoding: 'utf8', timeout: 20000 });
  if (out.status !== 0) throw new Error(`could not focus the editor window: ${out.stderr}`);
}

/**
 * Presses keys through the X server, as a user's keyboard does (xdotool key names such as
 * "F10", "alt+p", "ctrl+End", "Return"); the window with the keyboard receives them.
 */
export function pressKeys(...keys: string[]): void {
  const out = spawnSync('xdotool', ['key', '--delay', '40', ...keys], { encoding: 'utf8', timeout: 20000 });
  if (out.status !== 0) throw new Error(`xdotool key ${keys.join(' ')} failed: ${out.stderr}`);
}

/** Types text through the X server, one key per character. */
export function typeKeys(text: string): void {
  const out = spawnSync('xdotool', ['type', '--delay', '40', text], { encoding: 'utf8', timeout: 20000 });
  if (out.status !== 0) throw new Error(`xdotool type failed: ${out.stderr}`);
}

/** What a browser shows of a page once its fonts and images have settled. */
export interface ViewReport {
  title: string;
  /** Families of the page's fonts that loaded, and of those that failed to. */
  fontsLoaded: string[];
  fontsFailed: string[];
  /** Every <img>: the first 30 characters of its src, and whether it has pixels. */
  images: { src: string; complete: boolean; naturalWidth: number }[];
  mermaidSvgs: number;
  katexElements: number;
  /** The first 2000 characters of the visible text. */
  bodyText: string;
  /** The page's data-pwned attribute: set only if a script in it ran and did so. */
  marker: string | null;
  scriptElements: number;
  /** The computed background colour of the body, e.g. "rgb(54, 59, 64)". */
  background: string;
  /** The heading of each footnote section, with the size of the box it is drawn in. */
  footnoteLabels: { text: string; width: number; height: number }[];
}

/**
 * Opens an HTML file in WebKitGTK inside a network namespace of its own (no interfaces, not
 * even loopback), so the page can only show what it carries; writes a snapshot of the whole
 * page to `shot`. Needs the test display and the right to unshare (the tests run as root).
 */
export function viewHtmlOffline(
  file: string,
  shot: string,
  size: { width: number; height: number } = { width: 1024, height: 768 },
): Promise<ViewReport> {
  const args = ['-n', PYTHON, join(TOOLS, 'view_html.py'), file, shot, String(size.width), String(size.height)];
  return new Promise((ok, fail) => {
    const child = spawn('unshare', args, { env: { ...process.env, NO_AT_BRIDGE: '1' }, timeout: 60000 });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('error', fail);
    child.on('close', (status, signal) => {
      if (status === 0) ok(JSON.parse(out) as ViewReport);
      else fail(new Error(`the offline viewer failed (${signal ?? `status ${status}`}): ${err.trim()}`));
    });
  });
}

/**
 * Another program holding the desktop clipboard with `contents` (by media type), as a
 * browser does after a copy, until `stop`.
 */
export async function holdClipboard(contents: Record<string, string | Buffer>): Promise<{ stop(): void }> {
  const folder = mkdtempSync(join(tmpdir(), 'marlune-clipboard-'));
  const args = Object.entries(contents).map(([mime, data], n) => {
    const file = join(folder, String(n));
    writeFileSync(file, data);
    return `${mime}=${file}`;
  });
  const child = spawn(PYTHON, [join(TOOLS, 'clipboard_owner.py'), ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise<void>((ready, fail) => {
    child.stdout!.on('data', (chunk: Buffer) => {
      if (chunk.toString().includes('ready')) ready();
    });
    child.once('exit', (code) => fail(new Error(`the clipboard owner ended (${code})`)));
  });
  return {
    stop: () => {
      child.kill();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
