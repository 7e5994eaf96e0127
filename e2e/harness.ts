/**
 * Starts the real editor under WebKitWebDriver and drives it with WebdriverIO. Each
 * editor gets its own temporary HOME and XDG folders and its own D-Bus session bus, so
 * the single-instance name and the keyring are private to one test.
 */
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { remote } from 'webdriverio';

export const BINARY = resolve(process.env.MARLUNE_BINARY ?? 'build/marlune');

/** The program's single-instance name on the session bus. */
const PROGRAM_ID = 'com.marlune.desktop';

export interface EditorOptions {
  /** Command-line arguments after the program name. */
  args?: string[];
  /** Extra environment for the editor. */
  env?: Record<string, string>;
  /** Reuse the folders (and bus) of an earlier editor, e.g. to test a restart. */
  home?: TestHome;
  /** The program to start instead of BINARY (a package that runs it). */
  binary?: string;
}

/** A test's private HOME, XDG folders and session bus. */
export class TestHome {
  readonly root = mkdtempSync(join(tmpdir(), 'marlune-e2e-'));
  readonly env: Record<string, string>;
  private bus?: ChildProcess;

  constructor() {
    const dir = (name: string) => {
      const p = join(this.root, name);
      mkdirSync(p, { recursive: true, mode: 0o700 });
      return p;
    };
    this.env = {
      HOME: dir('home'),
      XDG_CONFIG_HOME: dir('home/.config'),
      XDG_DATA_HOME: dir('home/.local/share'),
      XDG_CACHE_HOME: dir('home/.cache'),
      XDG_RUNTIME_DIR: dir('runtime'),
    };
  }

  /** Starts this home's own session bus once; later editors on this home share it. */
  async busAddress(): Promise<string> {
    if (this.env.DBUS_SESSION_BUS_ADDRESS) return this.env.DBUS_SESSION_BUS_ADDRESS;
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    this.bus = bus;
    const address = await new Promise<string>((ok, fail) => {
      let out = '';
      bus.stdout!.on('data', (d) => {
        out += d;
        if (out.includes('\n')) ok(out.trim());
      });
      bus.on('exit', () => fail(new Error('dbus-daemon ended before printing its address')));
    });
    this.env.DBUS_SESSION_BUS_ADDRESS = address;
    return address;
  }

  /** Asks this home's bus about a name ("NameHasOwner", "GetConnectionUnixProcessID"). */
  busCall(method: string, name: string): string {
    const env = { ...process.env, ...this.env };
    return spawnSync(
      'gdbus',
      ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
       '--method', `org.freedesktop.DBus.${method}`, name],
      { env, encoding: 'utf8' },
    ).stdout;
  }

  /**
   * Waits until no instance of the program owns its name on this bus, so that the next
   * editor started on this home is a first instance, not a second launch.
   */
  async waitForProgramExit(): Promise<void> {
    if (!this.env.DBUS_SESSION_BUS_ADDRESS) return;
    for (let i = 0; i < 100; i++) {
      if (!this.busCall('NameHasOwner', PROGRAM_ID).includes('true')) return;
      if (i === 50) {
        const pid = /uint32 (\d+)/.exec(this.busCall('GetConnectionUnixProcessID', PROGRAM_ID));
        if (pid) process.kill(Number(pid[1]), 'SIGTERM');
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('the program did not leave the bus');
  }

  /** Starts an unlocked GNOME keyring on this home's bus, its files in this home. */
  async startKeyring(): Promise<void> {
    if (this.keyringPid) return;
    const env = { ...process.env, ...this.env, DBUS_SESSION_BUS_ADDRESS: await this.busAddress() };
    spawnSync('gnome-keyring-daemon', ['--daemonize', '--unlock', '--components=secrets'], {
      env,
      input: 'marlune-e2e',
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    // Asked before the daemon owns the name, the bus would activate a second, locked one.
    const busCall = (method: string) => this.busCall(method, 'org.freedesktop.secrets');
    for (let i = 0; i < 100 && !busCall('NameHasOwner').includes('true'); i++)
      await new Promise((r) => setTimeout(r, 50));
    const pid = /uint32 (\d+)/.exec(busCall('GetConnectionUnixProcessID'));
    if (!pid) throw new Error('gnome-keyring-daemon did not start');
    this.keyringPid = Number(pid[1]);
  }

  private keyringPid?: number;

  dispose(): void {
    if (this.keyringPid) process.kill(this.keyringPid);
    this.bus?.kill();
    // The editor's web processes may still be writing caches while they exit; a temporary
    // home that cannot go yet is left behind rather than failing the test that used it.
    try {
      rmSync(this.root, { recursive: true, force: true, maxRetries: 30, retryDelay: 100 });
    } catch (failure) {
      console.warn(`could not remove ${this.root}: ${failure}`);
    }
  }
}

async function freePort(): Promise<number> {
  return new Promise((ok) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const port = (server.address() as { port: number }).port;
      server.close(() => ok(port));
    });
  });
}

async function waitForPort(port: number, driver: ChildProcess): Promise<void> {
  for (let i = 0; i < 200; i++) {
    if (driver.exitCode !== null) throw new Error('WebKitWebDriver ended early');
    const open = await new Promise<boolean>((ok) => {
      fetch(`http://127.0.0.1:${port}/status`).then(() => ok(true), () => ok(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not listen on ${port}`);
}

export type Answer = { value: unknown } | { error: string };

export class Editor {
  constructor(
    readonly browser: WebdriverIO.Browser,
    readonly home: TestHome,
    private readonly driver: ChildProcess,
    private readonly ownsHome: boolean,
  ) {}

  /** Calls a host command from the page; never throws for a command's failure. */
  async invoke(command: string, args: Record<string, unknown> = {}): Promise<Answer> {
    // The page must not answer an object with an "error" key: WebDriver clients take
    // that for a failed script.
    const answer = (await this.browser.execute(
      (cmd: string, a: Record<string, unknown>) =>
        window.__marlune!.invoke(cmd, a).then(
          (value) => ({ ok: true, value }),
          (e) => ({ ok: false, value: String(e) }),
        ),
      command,
      args,
    )) as { ok: boolean; value: unknown };
    return answer.ok ? { value: answer.value } : { error: answer.value as string };
  }

  /** Like invoke, but returns the value and throws the error string. */
  async call<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    const answer = await this.invoke(command, args);
    if ('error' in answer) throw new Error(`${command} failed: ${answer.error}`);
    return answer.value as T;
  }

  /** Changes a setting through the interface's own store and waits until it is saved. */
  async changeSetting(key: string, value: string): Promise<void> {
    await this.browser.execute(
      (k: string, v: string) => {
        const store = (window as any).__marluneTest.settingsStore;
        store.write(k, v);
        return store.waitForSaves().then(() => true);
      },
      key,
      value,
    );
  }

  /** Starts the program again on the same bus, as a user's second launch would. */
  secondLaunch(args: string[]): { status: number | null; stderr: string } {
    const result = spawnSync(BINARY, args, {
      env: { ...process.env, ...this.home.env, NO_AT_BRIDGE: '1' },
      timeout: 30000,
      encoding: 'utf8',
    });
    return { status: result.status, stderr: result.stderr };
  }

  /** Number of processes of the program on this test's bus. */
  instanceCount(): number {
    const out = spawnSync('pgrep', ['-c', '-f', `^${BINARY}( |$)`], { encoding: 'utf8' });
    return Number(out.stdout.trim() || '0');
  }

  async close(): Promise<void> {
    try {
      await this.browser.deleteSession();
    } catch {
      // The editor may already have closed its window.
    }
    this.driver.kill();
    await waitForExit(this.driver);
    await this.home.waitForProgramExit();
    if (this.ownsHome) this.home.dispose();
  }
}

function waitForExit(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((ok) => child.once('exit', () => ok()));
}

/**
 * The desktop every editor starts on unless a test says otherwise: Chinese (the interface
 * starts in the desktop's language until one is stored), whatever the machine's own locale.
 * LC_MESSAGES=C keeps the system's own messages (the host's system texts) in English, and
 * C.UTF-8 keeps text in UTF-8.
 */
export const CHINESE_DESKTOP: Readonly<Record<string, string>> = {
  LANGUAGE: 'zh_CN',
  LC_ALL: '',
  LC_MESSAGES: 'C',
  LANG: 'C.UTF-8',
};

/**
 * WebKit takes a screenshot after the page's next presentation update. On a machine without a
 * render node the program draws the older way, where a page that changes nothing presents no
 * frame and the screenshot waits for ever. While a screenshot is taken, an empty element
 * changes its (invisible) opacity every frame, which presents a frame without changing a pixel.
 */
function keepFramesComingForScreenshots(browser: WebdriverIO.Browser): void {
  // A protocol command, which the typings of overwriteCommand leave out.
  const overwrite = browser.overwriteCommand.bind(browser) as unknown as (
    name: string,
    command: (original: () => Promise<string>) => Promise<string>,
  ) => void;
  overwrite('takeScreenshot', async (takeScreenshot) => {
    await browser.execute(() => {
      const beat = document.createElement('div');
      beat.dataset.screenshotHeartbeat = '';
      beat.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:0.001';
      document.documentElement.append(beat);
      const tick = (frame: number) => {
        if (!beat.isConnected) return;
        beat.style.opacity = frame % 2 ? '0.001' : '0.002';
        requestAnimationFrame(() => tick(frame + 1));
      };
      tick(0);
    });
    try {
      return await takeScreenshot();
    } finally {
      await browser.execute(() => document.querySelectorAll('[data-screenshot-heartbeat]').forEach((beat) => beat.remove()));
    }
  });
}

/** Starts the editor and waits until the interface has rendered. */
export async function startEditor(options: EditorOptions = {}): Promise<Editor> {
  const home = options.home ?? new TestHome();
  await home.busAddress();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: {
      ...process.env,
      ...home.env,
      ...CHINESE_DESKTOP,
      ...options.env,
      MARLUNE_AUTOMATION: '1',
      NO_AT_BRIDGE: '1',
    },
    stdio: ['ignore', 'ignore', process.env.MARLUNE_E2E_VERBOSE ? 'inherit' : 'ignore'],
  });
  await waitForPort(port, driver);
  const browser = await remote({
    hostname: '127.0.0.1',
    port,
    logLevel: 'silent',
    connectionRetryCount: 0,
    capabilities: {
      'webkitgtk:browserOptions': { binary: options.binary ?? BINARY, args: options.args ?? [] },
    } as WebdriverIO.Capabilities,
  });
  keepFramesComingForScreenshots(browser);
  const editor = new Editor(browser, home, driver, options.home === undefined);
  await browser.waitUntil(
    () => browser.execute(() => performance.getEntriesByName('marlune:app-rendered').length > 0),
    { timeout: 30000, timeoutMsg: 'the interface did not render' },
  );
  return editor;
}
