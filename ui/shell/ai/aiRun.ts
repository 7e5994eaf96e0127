/**
 * One dialog's generation: streams answer and reasoning into a view record, stops on
 * request and forgets everything once the dialog has closed. Deltas are gathered and
 * shown once per frame, so a fast provider costs one render per frame, not per delta.
 */
import type { AiDelta } from '../../ai/aiClient';

/** What the dialog shows of its generation. */
export interface AiRunView {
  result: string;
  reasoning: string;
  busy: boolean;
  /** The user stopped the last generation. */
  stopped: boolean;
  /** The error line ("" for none). */
  error: string;
}

/** What a run needs from outside. */
export interface AiRunDeps {
  /** Starts the generation (the interface's generation wrapper, bound to the configuration). */
  generate: (
    instruction: string,
    content: string,
    options: { signal: AbortSignal; onDelta: (delta: AiDelta) => void },
  ) => Promise<string>;
  /** The error line for a failure. */
  describeFailure: (failure: unknown) => string;
  /** Runs `flush` before the next paint (requestAnimationFrame in the page). */
  schedule?: (flush: () => void) => void;
}

export const IDLE_VIEW: AiRunView = { result: '', reasoning: '', busy: false, stopped: false, error: '' };

export class AiRun {
  private view: AiRunView = IDLE_VIEW;
  private controller: AbortController | null = null;
  private pendingText = '';
  private pendingReasoning = '';
  private flushQueued = false;
  private open = true;

  constructor(
    private readonly deps: AiRunDeps,
    private readonly onChange: (view: AiRunView) => void,
  ) {}

  current(): AiRunView {
    return this.view;
  }

  /** Runs one generation; does nothing for an empty instruction or while one runs. */
  async generate(instruction: string, content: string): Promise<void> {
    if (instruction === '' || this.controller || !this.open) return;
    const controller = new AbortController();
    this.controller = controller;
    this.pendingText = '';
    this.pendingReasoning = '';
    this.update({ busy: true, error: '', result: '', reasoning: '', stopped: false });
    const live = () => this.open && !controller.signal.aborted;
    try {
      const text = await this.deps.generate(instruction, content, {
        signal: controller.signal,
        onDelta: (delta) => {
          if (live()) this.take(delta);
        },
      });
      // The host's trimmed whole answer replaces the streamed pieces.
      if (live()) this.flush({ result: text });
    } catch (failure) {
      // What streamed before the failure stays and can still be applied.
      if (live()) this.flush({ error: this.deps.describeFailure(failure) });
    } finally {
      this.controller = null;
      if (this.open) this.flush({ busy: false });
    }
  }

  /** Stops the running generation; what arrived stays, without an error. */
  stop(): void {
    if (!this.controller) return;
    this.controller.abort();
    this.flush({ stopped: true });
  }

  /** The user edited the result. */
  editResult(text: string): void {
    if (!this.view.busy) this.update({ result: text });
  }

  /** Shows `error` on the error line. */
  showError(error: string): void {
    this.update({ error });
  }

  /** The dialog closed: the running request is cancelled and nothing is reported any more. */
  close(): void {
    this.open = false;
    this.controller?.abort();
  }

  private take(delta: AiDelta): void {
    this.pendingText += delta.text;
    this.pendingReasoning += delta.reasoning;
    if (this.flushQueued) return;
    this.flushQueued = true;
    const schedule = this.deps.schedule ?? ((flush: () => void) => requestAnimationFrame(flush));
    schedule(() => {
      this.flushQueued = false;
      if (this.open) this.flush({});
    });
  }

  /** Applies the gathered deltas, then `change`. */
  private flush(change: Partial<AiRunView>): void {
    const result = this.view.result + this.pendingText;
    const reasoning = this.view.reasoning + this.pendingReasoning;
    this.pendingText = '';
    this.pendingReasoning = '';
    this.update({ result, reasoning, ...change });
  }

  private update(change: Partial<AiRunView>): void {
    const next = { ...this.view, ...change };
    if (Object.keys(change).every((key) => next[key as keyof AiRunView] === this.view[key as keyof AiRunView])) return;
    this.view = next;
    this.onChange(next);
  }
}
