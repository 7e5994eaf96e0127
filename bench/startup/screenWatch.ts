/** The display's pixel changes, as reported by the `screen_watch` helper. */
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';

/** CLOCK_MONOTONIC in milliseconds, the clock the helper stamps changes with. */
export function monotonicMs(): number {
  return Number(process.hrtime.bigint()) / 1e6;
}

export class ScreenWatch {
  /** Time of the last pixel change (ms, CLOCK_MONOTONIC). */
  lastChange = 0;
  /** Every change seen (ms, CLOCK_MONOTONIC), for LAUNCH_DEBUG. */
  readonly changes: number[] = [];
  private readonly child: ChildProcess;
  private readonly waiting: ((line: string) => void)[] = [];
  readonly ready: Promise<void>;

  /** `frames`: a folder to keep every changed screen in. */
  constructor(helper: string, frames?: string) {
    this.child = spawn(helper, frames ? [frames] : [], { stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = createInterface({ input: this.child.stdout! });
    let started!: () => void;
    this.ready = new Promise((ok) => (started = ok));
    lines.on('line', (line) => {
      if (line === 'ready') started();
      else if (line.startsWith('change ')) {
        this.lastChange = Number(BigInt(line.slice(7))) / 1e6;
        this.changes.push(this.lastChange);
      }
      else this.waiting.shift()?.(line);
    });
  }

  /** Writes the screen as it is now to `path` (PPM). */
  shot(path: string): Promise<void> {
    return this.ask(`shot ${path}`, 'shot');
  }

  /** Takes the keyboard focus from every window. */
  blur(): Promise<void> {
    return this.ask('blur', 'blur');
  }

  private ask(command: string, expected: string): Promise<void> {
    return new Promise((ok, fail) => {
      this.waiting.push((answer) => (answer === expected ? ok() : fail(new Error(`screen_watch: ${answer}`))));
      this.child.stdin!.write(`${command}\n`);
    });
  }

  stop(): void {
    this.child.stdin!.end();
  }
}
