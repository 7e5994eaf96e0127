/**
 * Launch as a user sees it, without WebDriver: each program starts with a document on its
 * command line under the session's X display, and the benchmark reports
 *  - settled: the time from the launch to the screen's last pixel change, once the pixels have
 *    stayed the same for LAUNCH_SETTLE_MS (3 s) and the process tree is idle; a caret blinking
 *    or an overlay scrollbar fading in place does not count (`isIndicator` in screenWatch.ts),
 *    and "still" gives the last change of any kind beside it;
 *  - PSS: the proportional set size summed over the process tree (host, WebKit's web and
 *    network processes), after the document has been scrolled to its end and back.
 * Beside the editor runs the floor of its architecture: a plain GTK window with a WebKitWebView
 * holding an empty page. LAUNCH_BINARIES="before=/path/a,after=/path/b" compares builds in one
 * run, interleaved run by run; their settled screens are compared pixel by pixel.
 * MARLUNE_LAUNCH_TRACE=1 prints the editor's own timeline of each launch; LAUNCH_SIZES=10KB,1MB
 * picks documents, LAUNCH_RUNS the number of rounds, LAUNCH_DEBUG=1 lists every pixel change and
 * LAUNCH_FRAMES=<folder> keeps every changed screen there.
 */
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';

import { CHINESE_DESKTOP, TestHome } from '../../e2e/harness';
import { median } from '../median';
import { generateDocument } from '../render/corpus';
import { processTree, treePss, treeTicks, treeTicksByKind, type ByKind } from './processTree';
import { ScreenWatch, isIndicator, monotonicMs } from './screenWatch';

const RUNS = Number(process.env.LAUNCH_RUNS ?? 3);
const SETTLE_MS = Number(process.env.LAUNCH_SETTLE_MS ?? 3000);
const TIMEOUT_MS = 60000;
const BUILD = resolve(process.env.MARLUNE_BUILD ?? 'build');
const SHOTS = join(BUILD, 'launch-shots');

interface Program {
  name: string;
  command: string[];
  /** Whether the program shows the document named after the command (the editor does). */
  opensDocument: boolean;
}

function programs(): Program[] {
  const listed = process.env.LAUNCH_BINARIES ?? `marlune=${process.env.MARLUNE_BINARY ?? join(BUILD, 'marlune')}`;
  const editors = listed.split(',').map((entry) => {
    const [name, path] = entry.split('=');
    return { name, command: [resolve(path)], opensDocument: true };
  });
  const floor = { name: 'floor', command: ['/usr/bin/python3', resolve('bench/startup/floor_window.py')], opensDocument: false };
  return [...editors, floor];
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Waits until the tree's CPU time grew by at most two ticks over the last half second. */
async function treeIdle(pid: number, until: () => boolean = () => true): Promise<void> {
  const samples: { at: number; ticks: number }[] = [];
  const started = monotonicMs();
  for (;;) {
    const at = monotonicMs();
    samples.push({ at, ticks: treeTicks(pid) });
    while (samples.length > 1 && at - samples[1].at >= 500) samples.shift();
    const idle = at - samples[0].at >= 500 && samples[samples.length - 1].ticks - samples[0].ticks <= 2;
    if (idle && until()) return;
    if (at - started > TIMEOUT_MS) throw new Error('the program did not settle in 60 s');
    await sleep(50);
  }
}

function xdotool(...args: string[]): string {
  const out = spawnSync('xdotool', args, { encoding: 'utf8', timeout: 20000 });
  if (out.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${out.stderr}`);
  return out.stdout.trim();
}

function titleNames(pid: number, name: string): boolean {
  const windows = spawnSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { encoding: 'utf8' });
  const id = windows.stdout.trim().split('\n')[0];
  return !!id && spawnSync('xdotool', ['getwindowname', id], { encoding: 'utf8' }).stdout.includes(name);
}

async function windowOf(pid: number): Promise<string> {
  for (let i = 0; i < 100; i++) {
    const out = spawnSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { encoding: 'utf8' });
    const id = out.stdout.trim().split('\n')[0];
    if (id) return id;
    await sleep(100);
  }
  throw new Error('the program shows no window');
}

const TRACE = process.env.MARLUNE_LAUNCH_TRACE === '1';
const TICKS_PER_SECOND = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout.trim() || 100);

/** The editor's trace lines as "ms since launch  event", in time order. */
function timeline(trace: string, started: number): string {
  return [...trace.matchAll(/^launch-trace (\d+) (.*)$/gm)]
    .map(([, us, event]) => ({ at: Number(us) / 1000 - started, event }))
    .sort((a, b) => a.at - b.at)
    .map(({ at, event }) => `${at.toFixed(0).padStart(7)}  ${event}`)
    .join('\n');
}

interface Launch {
  settledMs: number;
  /** The last pixel change of any kind, indicators included. */
  stillMs: number;
  /** CPU time the tree spent until it settled (ms): steadier than the wall time on a loaded machine. */
  cpuMs: ByKind;
  pss: ByKind;
  trace: string;
}

async function launch(watch: ScreenWatch, program: Program, file: string, shot?: string): Promise<Launch> {
  const home = new TestHome();
  const started = monotonicMs();
  const child = spawn(program.command[0], [...program.command.slice(1), ...(program.opensDocument ? [file] : [])], {
    env: { ...process.env, ...home.env, ...CHINESE_DESKTOP, NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let trace = '';
  child.stderr!.on('data', (d) => (trace += d));
  const pid = child.pid!;
  try {
    // A pause while the program waits on something outside its tree (the session bus starting
    // a service) is no end: the window must also name the document.
    const quiet = () => watch.lastDrawn(started) > 0 && monotonicMs() - watch.lastDrawn(started) >= SETTLE_MS;
    await treeIdle(pid, () => quiet() && (!program.opensDocument || titleNames(pid, basename(file))));
    const settledMs = watch.lastDrawn(started) - started;
    const stillMs = watch.lastChange - started;
    const ticks = treeTicksByKind(pid);
    const cpuMs = Object.fromEntries(Object.entries(ticks).map(([kind, n]) => [kind, (n * 1000) / TICKS_PER_SECOND])) as ByKind;
    if (process.env.LAUNCH_DEBUG) {
      const seen = watch.changes.map((c, i) => ({ ...c, indicator: isIndicator(watch.changes, i) })).filter((c) => c.at > started);
      console.log(
        program.name,
        basename(file),
        seen.map((c) => `${Math.round(c.at - started)}${c.indicator ? '*' : ''}(${c.width}x${c.height}+${c.x}+${c.y})`).join(' '),
        '(* blinking or fading indicator)',
      );
    }
    const window = await windowOf(pid);
    if (shot) await watch.shot(shot);
    if (TRACE && program.opensDocument) {
      process.kill(pid, 'SIGUSR1');
      for (let i = 0; i < 100 && !trace.includes(' page '); i++) await sleep(50);
    }
    // Memory counts the whole document: scrolled to its end and back first. The window has
    // the keyboard only for the key press: a focused caret blinks, and the tree never idles.
    for (const key of ['ctrl+End', 'ctrl+Home']) {
      xdotool('windowfocus', '--sync', window);
      xdotool('key', key);
      await watch.blur();
      await treeIdle(pid, () => monotonicMs() - watch.lastChange >= 1000);
    }
    return { settledMs, stillMs, cpuMs, pss: treePss(pid), trace: timeline(trace, started) };
  } finally {
    const tree = processTree(pid).map((stat) => stat.pid);
    child.kill('SIGTERM');
    for (let i = 0; i < 100 && tree.some((p) => processTree(p).length > 0); i++) await sleep(100);
    for (const p of tree) if (processTree(p).length > 0) process.kill(p, 'SIGKILL');
    home.dispose();
  }
}

const SIZES = [
  { label: '10 KB', bytes: 10 * 1024 },
  { label: '1 MB', bytes: 1024 * 1024 },
  { label: '10 MB', bytes: 10 * 1024 * 1024 },
].filter(({ label }) => !process.env.LAUNCH_SIZES || process.env.LAUNCH_SIZES.split(',').includes(label.replace(' ', '')));

const folder = mkdtempSync(join(tmpdir(), 'marlune-launch-'));
const files = SIZES.map(({ label, bytes }) => {
  const path = join(folder, `launch-${label.replace(' ', '')}.md`);
  writeFileSync(path, generateDocument(bytes));
  return path;
});
mkdirSync(SHOTS, { recursive: true });

const watch = new ScreenWatch(join(BUILD, 'bench', 'screen_watch'), process.env.LAUNCH_FRAMES);
await watch.ready;
const list = programs();
const results = new Map<string, Launch[]>();
const loads: number[] = [];
// Run-major order: every program and size once per round, so a change of load hits all alike.
for (let run = 0; run < RUNS; run++) {
  for (const [s, size] of SIZES.entries()) {
    for (const program of list) {
      if (!program.opensDocument && s > 0) continue; // the floor opens no document
      const key = `${program.name}|${size.label}`;
      const shot = run === 0 && program.opensDocument ? join(SHOTS, `${program.name}-${size.label.replace(' ', '')}.ppm`) : undefined;
      loads.push(loadavg()[0]);
      const result = await launch(watch, program, files[s], shot);
      results.set(key, [...(results.get(key) ?? []), result]);
      if (TRACE && result.trace) console.log(`-- ${key}, run ${run + 1} (ms since launch)\n${result.trace}`);
    }
  }
}
watch.stop();

const fmt = (n: number, width = 8, digits = 0) => n.toFixed(digits).padStart(width);
console.log(`launch until settled (${RUNS} runs, medians; load average ${fmt(median(loads), 0, 1)} during the runs)`);
console.log('program        document   settled ms   still ms   CPU ms  (host    web  network)   PSS MB  (host    web  network)');
// The floor runs once a round, beside the first document size.
const first = SIZES[0].label;
const floor = results.get(`floor|${first}`)!;
for (const program of list)
  for (const size of SIZES) {
    const runs = results.get(`${program.name}|${size.label}`);
    if (!runs) continue;
    const kinds = (figure: (r: Launch) => ByKind) => {
      const m = (k: keyof ByKind) => median(runs.map((r) => figure(r)[k]));
      return `${fmt(m('total'), 8)}  (${fmt(m('host'), 5)} ${fmt(m('web'), 6)} ${fmt(m('network'), 6)})`;
    };
    console.log(
      `${program.name.padEnd(14)} ${(program.opensDocument ? size.label : 'empty').padEnd(9)}` +
        `${fmt(median(runs.map((r) => r.settledMs)), 11)} ${fmt(median(runs.map((r) => r.stillMs)), 10)} ${kinds((r) => r.cpuMs)} ${kinds((r) => r.pss)}`,
    );
  }
for (const program of list.filter((p) => p.opensDocument)) {
  const ratio = (value: (r: Launch) => number) =>
    (median(results.get(`${program.name}|${first}`)!.map(value)) / median(floor.map(value))).toFixed(2);
  console.log(
    `${program.name}, ${first} against the floor: settled ×${ratio((r) => r.settledMs)}, ` +
      `CPU ×${ratio((r) => r.cpuMs.total)}, PSS ×${ratio((r) => r.pss.total)}`,
  );
}

// The first screen must stay the same from build to build: compare each build's settled shot
// with the first one's.
const editors = list.filter((p) => p.opensDocument);
for (const size of SIZES) {
  const shot = (p: Program) => join(SHOTS, `${p.name}-${size.label.replace(' ', '')}.ppm`);
  for (const other of editors.slice(1)) {
    const out = spawnSync('compare', ['-metric', 'AE', '-fuzz', '5%', shot(editors[0]), shot(other), 'null:'], { encoding: 'utf8' });
    console.log(`first screen, ${size.label}: ${other.name} differs from ${editors[0].name} in ${out.stderr.trim()} pixels (by more than 5 %)`);
  }
  for (const p of editors) spawnSync('convert', [shot(p), shot(p).replace(/\.ppm$/, '.png')]);
}

