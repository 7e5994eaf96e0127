import { describe, expect, it, vi } from 'vitest';

import type { BodyHtmlReply, BodyHtmlRequest } from './bodyHtmlMessages';
import { createBackgroundChain } from './backgroundChain';

/** A worker stand-in whose replies the test sends by hand. */
class FakeWorker {
  onmessage: ((event: MessageEvent<BodyHtmlReply>) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  posted: BodyHtmlRequest[] = [];
  terminated = false;
  postMessage(message: BodyHtmlRequest) {
    this.posted.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  reply(message: BodyHtmlReply) {
    this.onmessage?.({ data: message } as MessageEvent<BodyHtmlReply>);
  }
  fail() {
    this.onerror?.({ preventDefault() {} });
  }
}

const inPage = vi.fn(async (markdown: string) => `page:${markdown}`);

function setUp() {
  const worker = new FakeWorker();
  const start = vi.fn(() => worker as unknown as Worker);
  inPage.mockClear();
  return { worker, start, chain: createBackgroundChain(inPage, start) };
}

describe('the background chain', () => {
  it('converts in one worker and matches replies that arrive out of order', async () => {
    const { worker, start, chain } = setUp();
    expect(chain.state()).toBe('idle');
    const first = chain.convert('one');
    const second = chain.convert('two');
    expect(start).toHaveBeenCalledTimes(1);
    expect(chain.state()).toBe('worker');
    const [a, b] = worker.posted;
    worker.reply({ id: b.id, html: '<p>two</p>' });
    worker.reply({ id: a.id, html: '<p>one</p>' });
    expect(await first).toBe('<p>one</p>');
    expect(await second).toBe('<p>two</p>');
    expect(inPage).not.toHaveBeenCalled();
  });

  it('stops a conversion that is cancelled: rejected at once, the worker told, a late reply ignored', async () => {
    const { worker, chain } = setUp();
    const cancel = new AbortController();
    const progress = vi.fn();
    const result = chain.convert('long', progress, cancel.signal);
    const [{ id }] = worker.posted;
    worker.reply({ id, done: 1, total: 4 });
    cancel.abort(new Error('stopped'));
    await expect(result).rejects.toThrow('stopped');
    expect(worker.posted).toEqual([{ id, markdown: 'long' }, { id, cancel: true }]);
    worker.reply({ id, done: 2, total: 4 });
    worker.reply({ id, error: 'aborted' });
    expect(progress).toHaveBeenCalledTimes(1);
    // The next conversion goes to the same worker.
    const next = chain.convert('next');
    worker.reply({ id: worker.posted[2].id, html: '<p>next</p>' });
    expect(await next).toBe('<p>next</p>');
  });

  it('passes a conversion error on', async () => {
    const { worker, chain } = setUp();
    const result = chain.convert('x');
    worker.reply({ id: worker.posted[0].id, error: 'bad input' });
    await expect(result).rejects.toThrow('bad input');
    expect(chain.state()).toBe('worker');
  });

  it('converts what a broken worker owed in the page, and everything after it', async () => {
    const { worker, start, chain } = setUp();
    const owed = chain.convert('owed');
    worker.fail();
    expect(worker.terminated).toBe(true);
    expect(await owed).toBe('page:owed');
    expect(await chain.convert('later')).toBe('page:later');
    expect(start).toHaveBeenCalledTimes(1);
    expect(chain.state()).toBe('page');
  });

  it.each([
    ['no worker can run here', undefined],
    ['the worker cannot be started', () => {
      throw new Error('blocked by policy');
    }],
  ])('runs in the page when %s', async (_case, start) => {
    const chain = createBackgroundChain(inPage, start as (() => Worker) | undefined);
    expect(await chain.convert('m')).toBe('page:m');
    expect(chain.state()).toBe('page');
  });
});

describe('progress of a conversion', () => {
  it('reaches the caller of the conversion it belongs to, and only that one', async () => {
    const { worker, chain } = setUp();
    const heardFirst: Array<[number, number]> = [];
    const heardSecond: Array<[number, number]> = [];
    const first = chain.convert('one', (done, total) => heardFirst.push([done, total]));
    const second = chain.convert('two', (done, total) => heardSecond.push([done, total]));
    const [a, b] = worker.posted;
    worker.reply({ id: a.id, done: 1, total: 2 });
    worker.reply({ id: b.id, done: 1, total: 1 });
    worker.reply({ id: a.id, done: 2, total: 2 });
    worker.reply({ id: a.id, html: '<p>one</p>' });
    worker.reply({ id: b.id, html: '<p>two</p>' });
    expect(await first).toBe('<p>one</p>');
    expect(await second).toBe('<p>two</p>');
    expect(heardFirst).toEqual([[1, 2], [2, 2]]);
    expect(heardSecond).toEqual([[1, 1]]);
  });

  it('comes from the page when the worker broke', async () => {
    const { worker, chain } = setUp();
    const onProgress = vi.fn();
    const owed = chain.convert('owed', onProgress);
    worker.fail();
    await owed;
    expect(inPage).toHaveBeenCalledWith('owed', onProgress, undefined);
  });
});
