// The page side of the command bridge that the host injects into every page.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

import { Channel } from './bridge';

type Runtime = {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, cb: (p: unknown) => void): () => void;
  _emit(event: string, payload: unknown): void;
  _channel(page: string, id: number, index: number, message: unknown): void;
};

/** A response channel as the runtime puts it into a command's arguments. */
type ChannelArgument = { __channel: number; __page: string };

const source = readFileSync(new URL('../../host/shell/resources/bridge_runtime.js', import.meta.url), 'utf8');

/** Loads the runtime into a fake window whose host answers with `answer(message)`. */
function load(answer: (message: { command: string; args: Record<string, unknown> }) => Promise<string>) {
  const posted: { command: string; args: Record<string, unknown> }[] = [];
  const win: Record<string, unknown> = {
    webkit: {
      messageHandlers: {
        marlune: {
          postMessage: (text: string) => {
            const message = JSON.parse(text);
            posted.push(message);
            return answer(message);
          },
        },
      },
    },
  };
  new Function('window', source)(win);
  return { runtime: win.__marlune as Runtime, posted };
}

describe('bridge runtime', () => {
  it('resolves with the value and rejects with the error string', async () => {
    const { runtime, posted } = load(async (m) =>
      m.command === 'ok' ? JSON.stringify({ value: null }) : JSON.stringify({ error: 'file_not_found' }),
    );
    await expect(runtime.invoke('ok', { path: '/a' })).resolves.toBeNull();
    await expect(runtime.invoke('read_text_file', { path: '/b' })).rejects.toBe('file_not_found');
    expect(posted).toEqual([
      { command: 'ok', args: { path: '/a' } },
      { command: 'read_text_file', args: { path: '/b' } },
    ]);
  });

  it('delivers channel messages in index order and settles only after all arrived', async () => {
    let deliver: (() => void) | undefined;
    const { runtime, posted } = load(
      (m) =>
        new Promise((resolve) => {
          const { __channel: id, __page: page } = m.args.onDelta as ChannelArgument;
          deliver = () => {
            runtime._channel(page, id, 1, 'b');
            runtime._channel(page, id, 0, 'a');
            resolve(JSON.stringify({ value: 'done', sent: { [id]: 3 } }));
            // The last message arrives after the answer: the call waits for it.
            setTimeout(() => runtime._channel(page, id, 2, 'c'), 5);
          };
        }),
    );
    const received: string[] = [];
    const call = runtime.invoke('generate_ai_text', { requestId: 'r', onDelta: new Channel<string>((m) => received.push(m)) });
    expect(posted[0].args.onDelta).toEqual({ __channel: 1, __page: expect.stringMatching(/^[0-9a-f]{32}$/) });
    deliver!();
    await expect(call).resolves.toBe('done');
    expect(received).toEqual(['a', 'b', 'c']);
  });

  it('drops the messages of a call that an earlier load of the page made', async () => {
    // Each load numbers its channels from 1; a generation started before a reload goes on
    // sending to the window under the number it was given.
    const earlier = load(() => new Promise<string>(() => {}));
    void earlier.runtime.invoke('generate_ai_text', { onDelta: new Channel<string>(() => {}) });
    const stale = earlier.posted[0].args.onDelta as ChannelArgument;

    let answer!: (text: string) => void;
    const now = load(() => new Promise<string>((resolve) => (answer = resolve)));
    const received: string[] = [];
    const call = now.runtime.invoke('generate_ai_text', { onDelta: new Channel<string>((m) => received.push(m)) });
    const current = now.posted[0].args.onDelta as ChannelArgument;
    expect(current.__channel).toBe(stale.__channel);
    expect(current.__page).not.toBe(stale.__page);

    now.runtime._channel(stale.__page, stale.__channel, 0, 'stale');
    now.runtime._channel(current.__page, current.__channel, 0, 'fresh');
    answer(JSON.stringify({ value: 'done', sent: { [current.__channel]: 1 } }));
    await expect(call).resolves.toBe('done');
    expect(received).toEqual(['fresh']);
  });

  it('sends host events to every listener until it unsubscribes', () => {
    const { runtime } = load(async () => '{"value":null}');
    const seen: unknown[] = [];
    const stop = runtime.listen('open-file', (p) => seen.push(['first', p]));
    runtime.listen('open-file', (p) => seen.push(['second', p]));
    runtime._emit('open-file', '/a.md');
    stop();
    runtime._emit('open-file', '/b.md');
    runtime._emit('file-changed', '/c.md');
    expect(seen).toEqual([
      ['first', '/a.md'],
      ['second', '/a.md'],
      ['second', '/b.md'],
    ]);
  });
});
