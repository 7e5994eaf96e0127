/**
 * Typing while another program storms the workspace, in the real program: the cost of each
 * keystroke (input event to the end of its task, and to the next painted frame) in an open
 * file of a watched workspace, first with the disk quiet, then while another process
 * rewrites an open file and renames files back and forth for ten seconds (well over 10,000
 * file events). Reports medians, 95th percentiles, the storm ÷ quiet ratio of the medians,
 * the events the page received and the checks of the open files they caused. The quiet
 * baseline is typed before and after the storm, as the load of a shared machine drifts.
 */
import { loadavg } from 'node:os';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { runFileStorm } from '../../e2e/fileStorm';
import { startEditor, TestHome } from '../../e2e/harness';
import { openFromTree, showWorkspace } from '../../e2e/workspaceFolder';
import { type KeyTimes, typeAndTime } from '../keystrokeTimes';
import { median } from '../median';
import { generateDocument } from '../render/corpus';

const STORM_SECONDS = Number(process.env.STORM_SECONDS ?? 10);
const STORM_ROUNDS = Number(process.env.STORM_ROUNDS ?? 200);
const QUIET_KEYS = Number(process.env.STORM_QUIET_KEYS ?? 150);

const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const fmt = (n: number) => n.toFixed(1).padStart(7);
const load = () => loadavg().map((n) => n.toFixed(2)).join(' ');

const home = new TestHome();
const ws = join(home.root, 'ws');
mkdirSync(ws);
const typed = join(ws, 'typed.md');
const changing = join(ws, 'changing.md');
writeFileSync(typed, generateDocument(10 * 1024));
writeFileSync(changing, 'version 0\n');

const loadBefore = load();
const e = await startEditor({ home });
try {
  await e.browser.setTimeout({ script: 10 * 60 * 1000 });
  await showWorkspace(e, ws);
  await openFromTree(e, changing, 60000);
  await openFromTree(e, typed, 60000);
  await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
  await e.browser.execute(() => {
    const w = window as unknown as { __stormEvents: number };
    w.__stormEvents = 0;
    for (const name of ['file-changed', 'dir-changed']) window.__marlune!.listen(name, () => w.__stormEvents++);
  });
  await e.browser.pause(3000);

  const quietBefore = await typeAndTime(e, QUIET_KEYS, 60000);
  const checksBefore: number = await e.browser.execute(() => (window as any).__marluneTest.outsideChanges.checkCount());
  const storm = runFileStorm({ churn: join(ws, 'churn'), rewrite: changing, sometimes: null, seconds: STORM_SECONDS, rounds: STORM_ROUNDS });
  // Typing starts once the storm is under way and stops before it ends.
  await e.browser.pause(500);
  const stormy = await typeAndTime(e, 1e9, (STORM_SECONDS - 1.5) * 1000);
  const result = await storm;
  await e.browser.waitUntil(
    () =>
      e.browser.execute(
        (p: string, text: string) => (window as any).__marluneTest.documentState().tabs.some((d: any) => d.path === p && d.content === text),
        changing,
        result.final,
      ),
    { timeout: 60000, timeoutMsg: 'the open file did not end with the final text' },
  );
  const events: number = await e.browser.execute(() => (window as unknown as { __stormEvents: number }).__stormEvents);
  const checks: number = (await e.browser.execute(() => (window as any).__marluneTest.outsideChanges.checkCount())) - checksBefore;
  // The machine's load drifts: the quiet baseline is taken before and after the storm.
  const quietAfter = await typeAndTime(e, QUIET_KEYS, 60000);
  const quiet = { task: [...quietBefore.task, ...quietAfter.task], frame: [...quietBefore.frame, ...quietAfter.frame] };

  console.log(`typing while another program changes the workspace (ms per key; load average before ${loadBefore}, after ${load()}):`);
  console.log('                     keys   task median/p95   frame median/p95');
  for (const [label, times] of [
    ['quiet before', quietBefore],
    ['storm', stormy],
    ['quiet after', quietAfter],
    ['quiet, both', quiet],
  ] as const) {
    console.log(
      `  ${label.padEnd(16)} ${String(times.frame.length).padStart(6)} ${fmt(median(times.task))} ${fmt(p95(times.task))}   ${fmt(median(times.frame))} ${fmt(p95(times.frame))}`,
    );
  }
  const ratio = (key: keyof KeyTimes) => (median(stormy[key]) / median(quiet[key])).toFixed(2);
  console.log(`storm ÷ quiet (both), ratio of medians: task ${ratio('task')}, frame ${ratio('frame')} (goal: at most 2)`);
  console.log(`storm: ${result.rounds} rounds, ${events} file events received, ${checks} checks of the open files`);
} finally {
  await e.close();
  home.dispose();
}
