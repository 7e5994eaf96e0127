/**
 * A session backup written while a 10 MB document and a 5 MB pasted image are open: the
 * longest gap between the page's frames while the write runs (goal: at most 50 ms), the
 * time the page spends sending the large parts, and the host's write (the command's round
 * trip: assembling and writing the file). Each run first changes the 10 MB document, so its
 * text is sent again, as when typing into it. Baselines in the same editor: the longest
 * frame gap of an idle page over the same time, and the snapshot sent whole as one JSON
 * document through the command bridge.
 */
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { generateDocument } from '../render/corpus';
import { editorOnDocument } from '../editorOnDocument';
import { median } from '../median';

const RUNS = Number(process.env.BACKUP_RUNS ?? 5);
const DOC_BYTES = Number(process.env.BACKUP_DOC_BYTES ?? 10 * 1024 * 1024);
const IMAGE_BYTES = Number(process.env.BACKUP_IMAGE_BYTES ?? 5 * 1024 * 1024);
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

interface Sample {
  gap: number;
  total: number;
  upload: number;
  hostWrite: number;
}


const loadBefore = load();
const { e, close } = await editorOnDocument(generateDocument(DOC_BYTES), 'large.md');
try {
  await e.browser.setTimeout({ script: 10 * 60 * 1000 });
  // A pasted image of IMAGE_BYTES in an untitled tab, pending in memory.
  await e.browser.execute((size: number) => {
    const hooks = (window as any).__marluneTest;
    const id = hooks.documentStore.newTab('pasted ![](.marlune-assets/big.png)\n');
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i += 65536) crypto.getRandomValues(bytes.subarray(i, Math.min(size, i + 65536)));
    hooks.pendingImages.register('.marlune-assets/big.png', bytes, 'image/png', id);
    const big = hooks.documentStore.getState().tabs.find((tab: any) => tab.path?.endsWith('large.md'));
    // Opened from the command line, it is read-only until editing is switched on.
    hooks.documentStore.setDocumentOptions(big.id, { documentEditable: true });
    hooks.documentStore.activateTab(big.id);
  }, IMAGE_BYTES);
  const first = await e.browser.executeAsync((done: (answer: string) => void) =>
    (window as any).__marluneTest.session.flush().then(() => done('ok'), (failure: unknown) => done(String(failure))),
  );
  if (first !== 'ok') throw new Error(`the first backup failed: ${first}`);

  /**
   * Types one character at the end of the 10 MB document and waits for the backup the
   * scheduler writes for it; answers the longest gap between frames that overlap the write
   * (from the write's start to the end of the host's write), or, for `idle`, the longest gap
   * over the same time once everything is quiet.
   */
  const measure = (): Promise<{ write: Sample; idle: number }> =>
    e.browser.executeAsync((done: (result: { write: Sample; idle: number }) => void) => {
      const hooks = (window as any).__marluneTest;
      const frames: number[] = [];
      let running = true;
      const frame = (now: number) => {
        frames.push(now);
        if (running) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      const longestGap = (from: number, to: number) => {
        let gap = 0;
        for (let i = 1; i < frames.length; i++) if (frames[i] > from && frames[i - 1] < to) gap = Math.max(gap, frames[i] - frames[i - 1]);
        return gap;
      };
      const writes = () => performance.getEntriesByName('marlune:session-host-write').length;
      const before = writes();
      const view = hooks.activeEditorView();
      view.dispatch({ changes: { from: view.state.doc.length, insert: 'x' } });
      const typed = performance.now();
      const waitForWrite = (): unknown => {
        if (writes() === before) {
          if (performance.now() - typed > 60000) return done({ write: { gap: -1, total: -1, upload: -1, hostWrite: -1 }, idle: -1 });
          return setTimeout(waitForWrite, 20);
        }
        const upload = performance.getEntriesByName('marlune:session-upload').pop()!;
        const host = performance.getEntriesByName('marlune:session-host-write').pop()!;
        const start = upload.startTime;
        const end = host.startTime + host.duration;
        // The same length of quiet time, a while after the write.
        setTimeout(() => {
          const quietStart = performance.now();
          setTimeout(() => {
            running = false;
            done({
              write: { gap: longestGap(start, end), total: end - start, upload: upload.duration, hostWrite: host.duration },
              idle: longestGap(quietStart, quietStart + (end - start)),
            });
          }, end - start + 50);
        }, 500);
      };
      waitForWrite();
    });

  /** The snapshot sent whole through the bridge: the longest frame gap and the time. */
  const whole = (): Promise<{ gap: number; total: number }> =>
    e.browser.executeAsync((done: (result: { gap: number; total: number }) => void) => {
      const hooks = (window as any).__marluneTest;
      let last = performance.now();
      let gap = 0;
      let running = true;
      const frame = (now: number) => {
        gap = Math.max(gap, now - last);
        last = now;
        if (running) requestAnimationFrame(frame);
      };
      requestAnimationFrame((now) => {
        last = now;
        requestAnimationFrame(frame);
        const started = performance.now();
        const snapshot = hooks.session.snapshotNow();
        const stored = {
          ...snapshot,
          tabs: snapshot.tabs.map((doc: any) => ({
            ...doc,
            pendingImages: doc.pendingImages.map((image: any) => ({ ...image, bytes: Array.from(image.bytes) })),
          })),
        };
        hooks.commands.saveSessionBackup(stored).then(() => {
          const total = performance.now() - started;
          requestAnimationFrame(() => {
            running = false;
            done({ gap, total });
          });
        });
      });
    });

  const runs = { write: [] as Sample[], idle: [] as number[], whole: [] as Array<{ gap: number; total: number }> };
  for (let i = 0; i < RUNS; i++) {
    const result = await measure();
    runs.write.push(result.write);
    runs.idle.push(result.idle);
  }
  const sessionFile = join(e.home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'session-v1.json');
  const stored = statSync(sessionFile).size;
  await e.browser.execute(() => (window as any).__marluneTest.session.dispose());
  for (let i = 0; i < Math.min(RUNS, 2); i++) runs.whole.push(await whole());

  const m = (samples: Array<Record<string, number>>, key: string) => median(samples.map((s) => s[key])).toFixed(1).padStart(8);
  const f = (values: number[]) => median(values).toFixed(1).padStart(8);
  console.log(`session backup with a ${(DOC_BYTES / 1048576).toFixed(0)} MB document and a ${(IMAGE_BYTES / 1048576).toFixed(0)} MB pasted image (ms, median of ${RUNS}):`);
  console.log(`  stored file                                     ${(stored / 1048576).toFixed(1).padStart(8)} MB`);
  console.log(`  longest frame gap while the backup is written   ${m(runs.write as any, 'gap')}   (goal ≤ 50; worst ${Math.max(...runs.write.map((s) => s.gap)).toFixed(1)})`);
  console.log(`  longest frame gap of the quiet page (baseline)  ${f(runs.idle)}`);
  console.log(`  the whole write, page to file                   ${m(runs.write as any, 'total')}`);
  console.log(`    sending the changed text                      ${m(runs.write as any, 'upload')}`);
  console.log(`    host: assembling and writing the file         ${m(runs.write as any, 'hostWrite')}`);
  console.log(`  baseline: the snapshot whole through the bridge (${runs.whole.length} runs)`);
  console.log(`    longest frame gap                             ${m(runs.whole, 'gap')}`);
  console.log(`    the whole write                               ${m(runs.whole, 'total')}`);
  console.log(`  load average before ${loadBefore}, after ${load()} (2 cores)`);
} finally {
  await close();
}
