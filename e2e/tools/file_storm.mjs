// Another program busy in a workspace: for a while it rewrites one file over and over
// (each time a complete version: "version N", the same body, "end"), now and then
// rewrites a second one, and renames a set of files back and forth.
//
//   node file_storm.mjs SPEC_JSON
//   SPEC_JSON: {"churn": folder, "rewrite": path, "sometimes": path|null,
//               "seconds": s, "rounds": rounds per second}
//
// Prints {"rounds", "final", "sometimesFinal"} as JSON when it has finished: the last text
// written to each file.
import { mkdirSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const spec = JSON.parse(process.argv[2]);
const CHURN_FILES = 40;
const body = 'a line of the body that stays the same\n'.repeat(20);
const sleeper = new Int32Array(new SharedArrayBuffer(4));
const sleep = (ms) => Atomics.wait(sleeper, 0, 0, ms);

mkdirSync(spec.churn, { recursive: true });
for (let k = 0; k < CHURN_FILES; k++) writeFileSync(join(spec.churn, `a${k}.md`), `# churn ${k}\n`);

const started = Date.now();
const end = started + spec.seconds * 1000;
let rounds = 0;
let final = '';
let sometimesFinal = null;
while (Date.now() < end) {
  rounds++;
  final = `version ${rounds}\n${body}end\n`;
  writeFileSync(spec.rewrite, final);
  if (spec.sometimes && rounds % 25 === 0) {
    sometimesFinal = `rewritten elsewhere, round ${rounds}\n`;
    writeFileSync(spec.sometimes, sometimesFinal);
  }
  const k = rounds % CHURN_FILES;
  renameSync(join(spec.churn, `a${k}.md`), join(spec.churn, `b${k}.md`));
  renameSync(join(spec.churn, `b${k}.md`), join(spec.churn, `a${k}.md`));
  // Paced to the asked number of rounds per second.
  const due = started + (rounds / spec.rounds) * 1000;
  const wait = due - Date.now();
  if (wait > 0) sleep(wait);
}
process.stdout.write(JSON.stringify({ rounds, final, sometimesFinal }));
