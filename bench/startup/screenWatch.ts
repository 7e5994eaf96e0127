/** The display's pixel changes, as reported by the `screen_watch` helper. */
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';

/** CLOCK_MONOTONIC in milliseconds, the clock the helper stamps changes with. */
export function monotonicMs(): number {
  return Number(process.hrtime.bigint()) / 1e6;
}

/** One pixel change: when it arrived (ms, CLOCK_MONOTONIC) and the box holding its pixels. */
export interface Change {
  at: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The widest strip a caret or an overlay scrollbar's thumb takes (px). */
const INDICATOR_WIDTH = 8;

const sameBox = (a: Change, b: Change) => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

/**
 * Whether the change at `index` is an indicator blinking or fading in place: a narrow strip
 * whose box is exactly the box of the change before or after it. A focused caret blinks for
 * ever and WebKit's overlay scrollbar fades out for a few seconds after a scroller first gets
 * one; neither is the document being drawn. A late repaint of the page changes other pixels.
 */
export function isIndicator(changes: readonly Change[], index: number): boolean {
  const change = changes[index];
  if (change.width > INDICATOR_WIDTH) return false;
  return (index > 0 && sameBox(changes[index - 1], change)) || (index + 1 < changes.length && sameBox(changes[index + 1], change));
}

/** The time of the last change after `since` that is not an indicator, or 0 when none is. */
export function lastDrawn(changes: readonly Change[], since: number): number {
  for (let i = changes.length - 1; i >= 0 && changes[i].at > since; i--) if (!isIndicator(changes, i)) return changes[i].at;
  return 0;
}

export class ScreenWatch {
  /** Time of the last pixel change of any kind (ms, CLOCK_MONOTONIC). */
  lastChange = 0;
  /** Every change seen. */
  readonly changes: Change[] = [];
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
        const [ns, x, y, width, height] = line.slice(7).split(' ');
        this.lastChange = Number(BigInt(ns)) / 1e6;
        this.changes.push({ at: this.lastChange, x: Number(x), y: Number(y), width: Number(width), height: Number(height) });
      } else this.waiting.shift()?.(line);
    });
  }

  /** The time of the last change after `since` that drew something other than a blinking or fading indicator. */
  lastDrawn(since: number): number {
    return lastDrawn(this.changes, since);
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
