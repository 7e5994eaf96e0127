import { generateDocument } from '../render/corpus';
import { editorOnDocument } from '../editorOnDocument';
const size = Number(process.env.SZ ?? 10) * 1024 * 1024;
const { e, close } = await editorOnDocument(generateDocument(size), 'large.md');
try {
  await e.browser.setTimeout({ script: 10 * 60 * 1000 });
  await e.browser.execute((n: number) => {
    const hooks = (window as any).__marluneTest;
    const id = hooks.documentStore.newTab('pasted ![](.marlune-assets/big.png)\n');
    const bytes = new Uint8Array(n);
    hooks.pendingImages.register('.marlune-assets/big.png', bytes, 'image/png', id);
    return true;
  }, Number(process.env.IMG ?? 1) * 1024 * 1024);
  const r = await e.browser.executeAsync((done: (v: string) => void) => {
    (window as any).__marluneTest.session.flush().then(() => done('ok'), (f: unknown) => done('fail ' + String(f)));
  });
  console.log(r);
  console.log(await e.browser.execute(() => performance.getEntriesByName('marlune:session-upload').map((m) => m.duration).join(',')));
  console.log(await e.browser.execute(() => performance.getEntriesByName('marlune:session-host-write').map((m) => m.duration).join(',')));
} catch (f) { console.log('ERR', String(f).slice(0, 300)); }
await close();
