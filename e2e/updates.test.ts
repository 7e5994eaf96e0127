/**
 * In-app updates against a local update server: the program is started as its
 * self-contained package (scripts/package-run.sh, built here from the binary under test),
 * finds a newer version, downloads it with progress, replaces the package and starts the
 * new one; a package that does not match its signature, a download cut short and a server
 * that falls silent are each refused with a notice, leaving the installed package byte for
 * byte as it was.
 *
 * The new version's package is a small shell script that records how it was started: the
 * updater treats a package as opaque signed bytes, and this one shows that the restart ran
 * the file that was installed.
 */
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { BINARY, type Editor, startEditor } from './harness';
import { recordToasts, toastsShown } from './toasts';
import { SigningKey, UpdateServer } from './updateServer';
import { en } from '../ui/locales/en';

const dir = mkdtempSync(join(tmpdir(), 'marlune-updates-'));
const installed = join(dir, 'Marlune.run');
const marker = join(dir, 'started-version');
const key = new SigningKey();
const server = new UpdateServer();

// The new version: a script that says it started, padded to a size whose progress shows.
const newPackage = Buffer.concat([
  Buffer.from(`#!/bin/sh\nprintf 'Marlune 0.2.0 started: %s\\n' "$*" > '${marker}'\nexit 0\n`),
  Buffer.from(`# ${'padding '.repeat(16)}\n`.repeat(8000)),
]);
const tampered = Buffer.from(newPackage);
tampered[tampered.length - 10] ^= 1;

let e: Editor;
let original: Buffer;

// The self-contained package of the binary under test, installed as Marlune.run.
function buildPackage(): void {
  const out = join(dir, 'build');
  const made = spawnSync('bash', ['scripts/package-run.sh', dirname(BINARY), out], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`package-run.sh failed: ${made.stderr}`);
  renameSync(made.stdout.trim(), installed);
  rmSync(out, { recursive: true });
  original = readFileSync(installed);
}

beforeAll(async () => {
  buildPackage();
  await server.start();
  server.manifest = JSON.stringify({
    version: '0.2.0',
    notes: 'A newer Marlune',
    platforms: {
      'linux-x86_64': { url: server.url('/Marlune.AppImage'), signature: key.signatureFile(newPackage) },
    },
  });
  e = await startEditor({
    binary: installed,
    env: {
      MARLUNE_UPDATE_MANIFEST_URL: server.url('/latest.json'),
      MARLUNE_UPDATE_PUBLIC_KEY: key.publicKeyFile(),
      MARLUNE_UPDATE_SILENCE_MS: '3000',
    },
  });
  await e.browser.execute(() => (window as any).__marluneTest.setLanguage('en'));
  await recordToasts(e);
}, 120000);

afterAll(async () => {
  await e?.close();
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
});


function control(): Promise<{ label: string; enabled: boolean; bar: number | null } | null> {
  return e.browser.execute(() => {
    const button = document.querySelector<HTMLButtonElement>('.update-control');
    if (!button) return null;
    const bar = document.querySelector<HTMLProgressElement>('.update-control__bar');
    return { label: button.title, enabled: !button.disabled, bar: bar ? bar.value : null };
  });
}

async function waitForControl(label: string, enabled: boolean): Promise<void> {
  await e.browser.waitUntil(async () => {
    const c = await control();
    return c !== null && c.label.startsWith(label) && c.enabled === enabled;
  }, { timeout: 30000, timeoutMsg: `the update control never showed "${label}"` });
}

async function waitForToast(text: string): Promise<void> {
  await e.browser.waitUntil(async () => (await toastsShown(e)).some((t) => t.includes(text)), {
    timeout: 30000,
    timeoutMsg: `no notice "${text}"`,
  });
}

async function install(): Promise<void> {
  await (await e.browser.$('.update-control')).click();
}

describe('In-app updates', () => {
  it('a check from the Help menu offers the newer version', async () => {
    await (await e.browser.$('[data-menu="help"]')).click();
    await (await e.browser.$('[data-menu-id="checkUpdates"]')).click();
    await waitForControl('Update to v0.2.0', true);
    expect(readFileSync(installed).equals(original)).toBe(true);
    // Offered because the package told the program where it is, not by the test.
    expect(await e.call('supports_in_app_update')).toBe(true);
  });

  it.each([
    ['a package that does not match its signature', () => (server.packageMode = { kind: 'whole', bytes: tampered }), en['update.signatureInvalid']],
    ['a download cut short', () => (server.packageMode = { kind: 'cut', bytes: newPackage, sent: 300000 }), en['update.downloadIncomplete']],
    ['a server that falls silent', () => (server.packageMode = { kind: 'stall', bytes: newPackage, sent: 300000 }), en['update.timedOut']],
  ])('%s is refused with a notice and the installed package is unchanged', async (_case, serve, notice) => {
    serve();
    await install();
    await waitForToast(notice);
    await waitForControl('Update to v0.2.0', true);
    expect(readFileSync(installed).equals(original)).toBe(true);
    expect(statSync(installed).mode & 0o777).toBe(0o755);
    expect(readdirSync(dir)).toEqual(['Marlune.run']); // no temporary file left, not started
  });

  it('installs with progress up to 100, replaces the package and starts the new version', async () => {
    const half = Math.floor(newPackage.length / 2);
    const almost = newPackage.length - 100; // 99.99 %: shown as 100
    server.packageMode = { kind: 'whole', bytes: newPackage, holdAt: [half, almost] };
    await install();
    for (const [at, percent] of [[half, 50], [almost, 100]] as const) {
      await e.browser.waitUntil(async () => server.pausedAt() === at, { timeout: 30000, timeoutMsg: `the download never reached ${at}` });
      await waitForControl(`Downloading update… ${percent}%`, false);
      expect((await control())!.bar).toBe(percent);
      expect(readFileSync(installed).equals(original)).toBe(true);
      server.release();
    }
    // The page goes away with the restart, so the rest is seen from outside.
    await e.browser.waitUntil(async () => existsSync(marker), { timeout: 60000, timeoutMsg: 'the new version never started' });
    expect(readFileSync(marker, 'utf8')).toBe('Marlune 0.2.0 started: \n');
    expect(readFileSync(installed).equals(newPackage)).toBe(true);
    expect(statSync(installed).mode & 0o777).toBe(0o755);
  });
});
