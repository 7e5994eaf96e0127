import { spawn, type ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, TestHome, startEditor } from './harness';

const KEY = 'sk-e2e-very-secret-4711';
let provider: ChildProcess;
let base: string;
let home: TestHome;
let editor: Editor;
const seenStrings: string[] = []; // every answer and event text the page received

async function control(path: string, body?: unknown): Promise<any> {
  const res = await fetch(`${base}/__control/${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return res.json();
}

function request(requiresKey = true) {
  return {
    provider: 'custom',
    protocol: 'openai',
    baseUrl: `${base}/v1`,
    model: 'fake-model',
    instruction: 'Polish this',
    content: 'some *markdown*',
    requiresKey,
  };
}

/** Starts generate_ai_text in the page; the page keeps the deltas and the outcome. */
async function startGeneration(requestId: string, requiresKey = true): Promise<void> {
  await editor.browser.execute(
    (id: string, req: unknown) => {
      const w = window as unknown as Record<string, unknown>;
      const deltas: unknown[] = [];
      w[`deltas_${id}`] = deltas;
      const channel = { __marluneChannel: true, onmessage: (m: unknown) => deltas.push(m) };
      window
        .__marlune!.invoke('generate_ai_text', { requestId: id, onDelta: channel, request: req })
        .then(
          (value) => (w[`outcome_${id}`] = { ok: true, value }),
          (e) => (w[`outcome_${id}`] = { ok: false, value: String(e) }),
        );
    },
    requestId,
    request(requiresKey),
  );
}

async function outcome(requestId: string) {
  await editor.browser.waitUntil(
    () => editor.browser.execute((id: string) => (window as any)[`outcome_${id}`] !== undefined, requestId),
    { timeout: 20000 },
  );
  const result = (await editor.browser.execute(
    (id: string) => ({ outcome: (window as any)[`outcome_${id}`], deltas: (window as any)[`deltas_${id}`] }),
    requestId,
  )) as { outcome: { ok: boolean; value: string }; deltas: { text: string; reasoning: string }[] };
  seenStrings.push(JSON.stringify(result));
  return result;
}

beforeAll(async () => {
  provider = spawn('node', ['e2e/fake-provider/server.mjs'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const port = await new Promise<number>((ok) => {
    provider.stdout!.once('data', (d) => ok(JSON.parse(String(d).split('\n')[0]).port));
  });
  base = `http://127.0.0.1:${port}`;
  home = new TestHome();
  await home.startKeyring();
  editor = await startEditor({ home });
});

afterAll(async () => {
  await editor?.close();
  provider?.stdin?.end();
  provider?.kill();
  home?.dispose();
  for (const s of seenStrings) expect(s).not.toContain(KEY);
});

describe('AI generation in the real binary', () => {
  it('stores the key without ever showing it', async () => {
    expect(await editor.call('has_ai_api_key', { provider: 'custom' })).toBe(false);
    expect(await editor.call('set_ai_api_key', { provider: 'custom', apiKey: KEY })).toBeNull();
    expect(await editor.call('has_ai_api_key', { provider: 'custom' })).toBe(true);
  });

  it('streams the deltas into the page in order and resolves with the trimmed text', async () => {
    await control('reset', {});
    const deltas = [{ text: '  Hel' }, { text: 'lo, ' }, { reasoning: 'thinking…' }, { text: 'world' }, { text: '!\n\n' }];
    await control('respond', { stream: { protocol: 'openai', deltas, finish: 'stop' }, chunkSize: 5, delayMs: 10 });
    await startGeneration('r1');
    const { outcome: result, deltas: received } = await outcome('r1');
    expect(result).toEqual({ ok: true, value: 'Hello, world!' });
    expect(received.map((d) => d.text).join('')).toBe('  Hello, world!\n\n');
    expect(received.map((d) => d.reasoning).join('')).toBe('thinking…');
    const [sent] = await control('requests');
    expect(sent.method).toBe('POST');
    expect(sent.url).toBe('/v1/chat/completions');
    const auth = (sent.headers as [string, string][]).find(([name]) => name.toLowerCase() === 'authorization');
    expect(auth?.[1]).toBe(`Bearer ${KEY}`);
  });

  it('cancels mid-stream: ai_cancelled, and the provider sees the connection closed', async () => {
    await control('reset', {});
    // The first event arrives at once; the rest would come only after a long pause.
    await control('respond', {
      headers: { 'content-type': 'text/event-stream' },
      chunks: [
        'data: {"choices":[{"delta":{"content":"partial "}}]}\n\n',
        'data: {"choices":[{"delta":{"content":"answer"},"finish_reason":"stop"}]}\n\ndata: [DONE]\n\n',
      ],
      delayMs: 60000,
    });
    await startGeneration('r2');
    await control('wait?index=0&until=received&timeoutMs=10000');
    await editor.browser.waitUntil(
      () => editor.browser.execute(() => ((window as any).deltas_r2 ?? []).length > 0),
      { timeout: 10000 },
    );
    expect(await editor.call('cancel_ai_request', { requestId: 'r2' })).toBeNull();
    const { outcome: result } = await outcome('r2');
    expect(result).toEqual({ ok: false, value: 'ai_cancelled' });
    const record = await control('wait?index=0&until=closed&timeoutMs=10000');
    expect(record.clientClosed).toBe(true);
  });

  it('redacts the key from a provider error that repeats it', async () => {
    await control('reset', {});
    await control('respond', { status: 401, body: JSON.stringify({ error: { message: `bad key ${KEY}` } }) });
    await startGeneration('r3');
    const { outcome: result } = await outcome('r3');
    expect(result.ok).toBe(false);
    expect(result.value).toContain('[redacted]');
    expect(result.value).not.toContain(KEY);
  });

  it('drops what a generation from before a reload sends, also into a channel with the same number', async () => {
    // Each load of the page numbers its channels from 1: reloading before each call gives
    // both calls the same number.
    const reload = async () => {
      await editor.browser.refresh();
      await editor.browser.waitUntil(
        () => editor.browser.execute(() => performance.getEntriesByName('marlune:app-rendered').length > 0),
        { timeout: 30000, timeoutMsg: 'the interface did not render after the reload' },
      );
    };
    await control('reset', {});
    await control('respond', {
      headers: { 'content-type': 'text/event-stream' },
      body: 'data: {"choices":[{"delta":{"content":"stale"},"finish_reason":"stop"}]}\n\n',
      gate: 'reloaded',
      // Held open: the connection then closes only once the host has read the event (and
      // sent its delta on), which the test waits for below.
      stall: true,
    });
    await control('respond', { holdHeaders: true });
    await reload();
    await startGeneration('earlier');
    await control('wait?index=0&until=received&timeoutMs=10000');
    await reload();
    await startGeneration('later');
    await control('wait?index=1&until=received&timeoutMs=10000');
    // Only now the earlier generation sends its first message, into the reloaded page.
    await control('open', { name: 'reloaded' });
    expect((await control('wait?index=0&until=closed&timeoutMs=10000')).clientClosed).toBe(true);
    expect(await editor.call('cancel_ai_request', { requestId: 'later' })).toBeNull();
    const { outcome: result, deltas } = await outcome('later');
    expect(result).toEqual({ ok: false, value: 'ai_cancelled' });
    expect(deltas).toEqual([]);
  });

  it('keeps the key across a restart of the editor', async () => {
    await editor.close();
    editor = await startEditor({ home });
    expect(await editor.call('has_ai_api_key', { provider: 'custom' })).toBe(true);
  });
});
