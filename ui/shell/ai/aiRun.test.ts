import { describe, expect, it } from 'vitest';

import type { AiDelta } from '../../ai/aiClient';
import { AiRun, type AiRunView } from './aiRun';

/** A generation the test drives by hand, and frames it runs by hand. */
function harness() {
  let deliver: (delta: Partial<AiDelta>) => void = () => undefined;
  let settle: { resolve: (text: string) => void; reject: (failure: unknown) => void } | undefined;
  let signal: AbortSignal | undefined;
  const frames: (() => void)[] = [];
  const views: AiRunView[] = [];
  const calls: [string, string][] = [];
  const run = new AiRun(
    {
      generate: (instruction, content, options) => {
        calls.push([instruction, content]);
        signal = options.signal;
        deliver = (delta) => options.onDelta({ text: '', reasoning: '', ...delta });
        return new Promise<string>((resolve, reject) => {
          settle = { resolve, reject };
          options.signal.addEventListener('abort', () => reject('ai_cancelled'));
        });
      },
      describeFailure: (failure) => `failed: ${String(failure)}`,
      schedule: (flush) => frames.push(flush),
    },
    (view) => views.push(view),
  );
  const frame = () => frames.splice(0).forEach((flush) => flush());
  const settled = () => new Promise((r) => setTimeout(r, 0));
  return { run, deliver: (d: Partial<AiDelta>) => deliver(d), settle: () => settle!, frame, views, calls, settled, signal: () => signal };
}

describe('AiRun', () => {
  it('shows the deltas of a frame together, in order, then the host answer', async () => {
    const h = harness();
    const done = h.run.generate('Polish', 'text');
    expect(h.run.current()).toMatchObject({ busy: true, result: '', reasoning: '' });
    h.deliver({ reasoning: 'hm ' });
    h.deliver({ reasoning: 'ok' });
    h.deliver({ text: ' A' });
    h.deliver({ text: 'B' });
    expect(h.run.current().result).toBe('');
    const rendersBefore = h.views.length;
    h.frame();
    expect(h.views.length).toBe(rendersBefore + 1);
    expect(h.run.current()).toMatchObject({ reasoning: 'hm ok', result: ' AB', busy: true });
    h.deliver({ text: 'C ' });
    h.settle().resolve('ABC');
    await done;
    expect(h.run.current()).toEqual({ result: 'ABC', reasoning: 'hm ok', busy: false, stopped: false, error: '' });
  });

  it('keeps what streamed before a failure, with the error line', async () => {
    const h = harness();
    const done = h.run.generate('Polish', 'text');
    h.deliver({ text: 'half ' });
    h.deliver({ text: 'way' });
    h.settle().reject('ai_response_incomplete');
    await done;
    expect(h.run.current()).toMatchObject({ result: 'half way', busy: false, error: 'failed: ai_response_incomplete' });
  });

  it('stop keeps the received text without an error and ignores later deltas', async () => {
    const h = harness();
    const done = h.run.generate('Polish', 'text');
    h.deliver({ text: 'kept' });
    h.run.stop();
    expect(h.signal()?.aborted).toBe(true);
    h.deliver({ text: ' late' });
    await done;
    h.frame();
    expect(h.run.current()).toEqual({ result: 'kept', reasoning: '', busy: false, stopped: true, error: '' });
  });

  it('a new generation starts clean; none starts while one runs or for an empty instruction', async () => {
    const h = harness();
    await h.run.generate('', 'text');
    expect(h.calls).toEqual([]);
    const first = h.run.generate('Polish', 'text');
    h.deliver({ text: 'x' });
    h.run.stop();
    await first;
    h.run.showError('boom');
    const second = h.run.generate('Explain', 'text');
    void h.run.generate('Explain again', 'text');
    expect(h.calls).toEqual([
      ['Polish', 'text'],
      ['Explain', 'text'],
    ]);
    expect(h.run.current()).toMatchObject({ result: '', stopped: false, error: '', busy: true });
    h.settle().resolve('done');
    await second;
  });

  it('after closing, cancels and reports nothing more', async () => {
    const h = harness();
    const done = h.run.generate('Polish', 'text');
    h.deliver({ text: 'a' });
    h.run.close();
    expect(h.signal()?.aborted).toBe(true);
    const rendersAtClose = h.views.length;
    h.frame();
    await done;
    expect(h.views.length).toBe(rendersAtClose);
  });

  it('the result can be edited only when no generation runs', async () => {
    const h = harness();
    const done = h.run.generate('Polish', 'text');
    h.run.editResult('typed while busy');
    expect(h.run.current().result).toBe('');
    h.settle().resolve('answer');
    await done;
    h.run.editResult('answer, edited');
    expect(h.run.current().result).toBe('answer, edited');
  });
});
