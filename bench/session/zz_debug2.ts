import { startEditor } from '../../e2e/harness';
const e = await startEditor();
const tryIt = async (label: string, kind: string, n: number) => {
  try {
    const r = await e.browser.executeAsync((k: string, size: number, done: (v: string) => void) => {
      const body = k === 'text' ? 'x'.repeat(size) : k === 'u8' ? new Uint8Array(size) : new Blob([new Uint8Array(size)]);
      fetch(`/__session-part/${k === 'text' ? 'text' : 'bytes'}/a-${k}${size}`, { method: 'POST', body }).then(
        async (r) => done(`${r.status} ${await r.text()}`),
        (f) => done('fail ' + String(f)),
      );
    }, kind, n);
    console.log(label, r);
  } catch (f) { console.log(label, 'ERR', String(f).slice(0, 200)); }
};
await tryIt('text small', 'text', 5);
await tryIt('u8 small', 'u8', 1000);

await tryIt('text 5M', 'text', 5000000);
await tryIt('u8 1M', 'u8', 1000000);
await tryIt('u8 5M', 'u8', 5000000);
await tryIt('text 10M', 'text', 10000000);

await e.close();
