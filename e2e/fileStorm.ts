/** Another program rewriting and renaming files in a workspace, run as a process of its own. */
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';

const SCRIPT = resolve('e2e/tools/file_storm.mjs');

export interface FileStormSpec {
  /** A folder whose files are renamed back and forth. */
  churn: string;
  /** A file rewritten in every round, each time with a complete version. */
  rewrite: string;
  /** A file rewritten every 25th round, or null. */
  sometimes: string | null;
  seconds: number;
  /** Rounds per second. */
  rounds: number;
}

export interface FileStormResult {
  rounds: number;
  /** The last text written to `rewrite`. */
  final: string;
  /** The last text written to `sometimes`, or null. */
  sometimesFinal: string | null;
}

/** Starts the storm; the promise settles when it has ended. */
export function runFileStorm(spec: FileStormSpec): Promise<FileStormResult> {
  return new Promise((ok, fail) => {
    const child = spawn(process.execPath, [SCRIPT, JSON.stringify(spec)], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('error', fail);
    child.on('exit', (code) => (code === 0 ? ok(JSON.parse(out) as FileStormResult) : fail(new Error(`the file storm ended with ${code}`))));
  });
}
