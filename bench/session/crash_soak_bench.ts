/**
 * Crash soak: the three-tab session (a saved file with edits, an untitled document with a
 * pasted image, a GBK file with edits) typed into and killed with SIGKILL at a random moment,
 * CRASH_ROUNDS times (50 by default), restarting after each kill. Reports every round and the
 * total of characters older than the backup delay that did not come back (must be 0), the
 * faults (missing tabs, a text that was never typed, the image or the encoding lost) and the
 * machine's load.
 */
import { readFileSync } from 'node:fs';

import { TestHome } from '../../e2e/harness';
import { CrashRounds } from '../../e2e/sessionCrash';

const ROUNDS = Number(process.env.CRASH_ROUNDS ?? 50);
const SEED = Number(process.env.CRASH_SEED ?? 4242);
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const home = new TestHome();
const crash = new CrashRounds(home, SEED);
const env = { LANGUAGE: 'en_GB' };
let typed = 0;
let due = 0;
let lost = 0;
const faults: string[] = [];
const loadBefore = load();
const started = Date.now();
try {
  await crash.setUp(env);
  for (let round = 1; round <= ROUNDS; round++) {
    const report = await crash.round(round, env);
    typed += report.typed;
    due += report.due;
    lost += report.lost;
    faults.push(...report.faults.map((fault) => `round ${round}: ${fault}`));
    console.log(
      `round ${String(round).padStart(2)}: typed ${String(report.typed).padStart(3)}, older than the delay ${String(report.due).padStart(3)}, lost ${report.lost}${report.faults.length ? `, faults: ${report.faults.join('; ')}` : ''}`,
    );
  }
  const { written, expected } = await crash.saveGbk();
  if (!written.equals(expected)) faults.push('the GBK file was not saved as GBK');
} finally {
  await crash.editor?.close();
  home.dispose();
}
console.log(`crash soak: ${ROUNDS} rounds (seed ${SEED}) in ${((Date.now() - started) / 1000).toFixed(0)} s`);
console.log(`  characters typed ${typed}, older than the backup delay at the kill ${due}, of those lost ${lost}`);
console.log(`  faults ${faults.length}${faults.length ? `:\n    ${faults.join('\n    ')}` : ''}`);
console.log(`  load average before ${loadBefore}, after ${load()} (2 cores)`);
if (lost > 0 || faults.length > 0) process.exitCode = 1;
