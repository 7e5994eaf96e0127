/**
 * Stand-ins for the rest of the desktop in end-to-end tests: another program reading the
 * clipboard, a default application that records what it was asked to open, a file
 * manager on the test's session bus, and a window manager on the test display.
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import type { TestHome } from './harness';

const PYTHON = '/usr/bin/python3';
const TOOLS = resolve(__dirname, 'tools');

/** The clipboard as seen from another X client. */
export function readClipboard(kind: 'text' | 'image'): unknown {
  const out = spawnSync(PYTHON, [join(TOOLS, 'clipboard_probe.py'), kind], { encoding: 'utf8', timeout: 20000 });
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

/** A file manager answering FileManager1.ShowItems on this home's bus. */
export async function startFakeFileManager(home: TestHome): Promise<{ calls(): unknown[]; stop(): void }> {
  const log = join(home.root, 'file-manager.log');
  const child = spawn(PYTHON, [join(TOOLS, 'fake_file_manager.py'), log], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: await home.busAddress() },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  await new Promise<void>((ok, fail) => {
    child.stdout!.on('data', (d) => String(d).includes('ready') && ok());
    child.on('exit', () => fail(new Error('the fake file manager ended early')));
  });
  return {
    calls: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : []),
    stop: () => child.kill(),
  };
}

function windowManagerRunning(): boolean {
  const out = spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { encoding: 'utf8' });
  return out.status === 0 && /window id/.test(out.stdout);
}

/**
 * Minimising, maximising and full screen are the window manager's work; the test display
 * has none, so one is started (and a display that already has one is left alone).
 */
export async function ensureWindowManager(home: TestHome): Promise<ChildProcess | undefined> {
  if (windowManagerRunning()) return undefined;
  const wm = spawn('openbox', ['--sm-disable'], {
    env: { ...process.env, HOME: home.env.HOME, XDG_CONFIG_HOME: home.env.XDG_CONFIG_HOME },
    stdio: 'ignore',
  });
  for (let i = 0; i < 100 && !windowManagerRunning(); i++) await new Promise((r) => setTimeout(r, 100));
  if (!windowManagerRunning()) throw new Error('the window manager did not start');
  return wm;
}
