import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Only the bridge's `invoke` is replaced: the command wrappers above it run for real.
const bridge = vi.hoisted(() => ({ invoke: vi.fn() }));
vi.mock('../shell/bridge', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  invoke: bridge.invoke,
}));

import { Channel } from '../shell/bridge';
import { AI_WATCHDOG_MS, generateAi, type AiDelta, type AiRequestConfig } from './aiClient';

const config: AiRequestConfig = {
  provider: 'deepseek',
  protocol: 'openai',
  baseUrl: 'https://api.example.com',
  model: 'deepseek-chat',
  temperature: 0.4,
  maxTokens: 32768,
  requiresKey: true,
};

interface HostCall {
  args: Record<string, any>;
  send: (delta: AiDelta) => void;
  resolve: (text: string) => void;
  reject: (error: string) => void;
}

// Records each generate_ai_text call and lets the test play the host's part.
function fakeHost() {
  const generations: HostCall[] = [];
  const cancels: string[] = [];
  bridge.invoke.mockImplementation((command: string, args: Record<string, any>) => {
    if (command === 'cancel_ai_request') {
      cancels.push(args.requestId);
      return Promise.resolve(null);
    }
    if (command === 'generate_ai_text') {
      return new Promise((resolve, reject) => {
        generations.push({ args, send: (d) => args.onDelta.onmessage?.(d), resolve, reject });
      });
    }
    return Promise.reject(`unexpected ${command}`);
  });
  return { generations, cancels };
}

async function settle<T>(promise: Promise<T>): Promise<{ value?: T; error?: unknown }> {
  return promise.then(
    (value) => ({ value }),
    (error) => ({ error }),
  );
}

beforeEach(() => {
  bridge.invoke.mockReset();
});
afterEach(() => vi.useRealTimers());

describe('generateAi', () => {
  it('sends the request with a fresh UUID and a channel, passes deltas in order and resolves with the answer', async () => {
    const host = fakeHost();
    const deltas: AiDelta[] = [];
    const first = generateAi(config, 'Polish', '# Doc', { onDelta: (d) => deltas.push(d) });
    const second = generateAi(config, 'Polish', '# Doc');
    const [call, other] = host.generations;

    expect(call.args.requestId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(other.args.requestId).not.toBe(call.args.requestId);
    expect(call.args.onDelta).toBeInstanceOf(Channel);
    expect(call.args.request).toEqual({
      provider: 'deepseek',
      protocol: 'openai',
      baseUrl: 'https://api.example.com',
      model: 'deepseek-chat',
      instruction: 'Polish',
      content: '# Doc',
      temperature: 0.4,
      maxTokens: 32768,
      requiresKey: true,
    });

    call.send({ text: '', reasoning: 'think' });
    call.send({ text: 'Hello', reasoning: '' });
    call.resolve('Hello');
    other.resolve('x');
    await expect(first).resolves.toBe('Hello');
    await second;
    expect(deltas).toEqual([
      { text: '', reasoning: 'think' },
      { text: 'Hello', reasoning: '' },
    ]);
    expect(host.cancels).toEqual([]);
  });

  it('passes the host error string on unchanged', async () => {
    const host = fakeHost();
    const result = settle(generateAi(config, 'Polish', 'x'));
    host.generations[0].reject('ai_http_401: bad key [redacted]');
    expect(await result).toEqual({ error: 'ai_http_401: bad key [redacted]' });
  });

  it('rejects at once without calling the host when the signal has already fired', async () => {
    fakeHost();
    const controller = new AbortController();
    controller.abort();
    expect(await settle(generateAi(config, 'Polish', 'x', { signal: controller.signal }))).toEqual({
      error: 'ai_cancelled',
    });
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it('cancels the host request on abort, stops passing deltas and ignores the late answer', async () => {
    const host = fakeHost();
    const controller = new AbortController();
    const deltas: AiDelta[] = [];
    const result = settle(generateAi(config, 'Polish', 'x', { signal: controller.signal, onDelta: (d) => deltas.push(d) }));
    const call = host.generations[0];
    call.send({ text: 'a', reasoning: '' });
    controller.abort();
    call.send({ text: 'b', reasoning: '' });
    call.reject('ai_cancelled');
    expect(await result).toEqual({ error: 'ai_cancelled' });
    expect(host.cancels).toEqual([call.args.requestId]);
    expect(deltas.map((d) => d.text)).toEqual(['a']);
  });

  it('ignores a failing cancel', async () => {
    bridge.invoke.mockImplementation((command: string) =>
      command === 'cancel_ai_request' ? Promise.reject('gone') : new Promise(() => {}),
    );
    const controller = new AbortController();
    const result = settle(generateAi(config, 'Polish', 'x', { signal: controller.signal }));
    controller.abort();
    expect(await result).toEqual({ error: 'ai_cancelled' });
  });

  it('gives up after the watchdog with ai_request_timeout and cancels the host request', async () => {
    vi.useFakeTimers();
    const host = fakeHost();
    const deltas: AiDelta[] = [];
    const result = settle(generateAi(config, 'Polish', 'x', { onDelta: (d) => deltas.push(d) }));
    const call = host.generations[0];
    vi.advanceTimersByTime(AI_WATCHDOG_MS - 1);
    expect(host.cancels).toEqual([]);
    vi.advanceTimersByTime(1);
    call.send({ text: 'late', reasoning: '' });
    expect(await result).toEqual({ error: 'ai_request_timeout' });
    expect(AI_WATCHDOG_MS).toBe(605_000);
    expect(host.cancels).toEqual([call.args.requestId]);
    expect(deltas).toEqual([]);
  });

  it('clears the watchdog and the abort listener once settled', async () => {
    vi.useFakeTimers();
    const host = fakeHost();
    const controller = new AbortController();
    const result = generateAi(config, 'Polish', 'x', { signal: controller.signal });
    host.generations[0].resolve('done');
    await expect(result).resolves.toBe('done');
    controller.abort();
    vi.advanceTimersByTime(AI_WATCHDOG_MS * 2);
    expect(host.cancels).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
