/**
 * The AI dialog in the real program against a fast provider: the fake provider streams
 * DELTAS numbered answer pieces at RATE deltas per second (40 events every 20 ms), and the
 * page samples every frame while they arrive. Reported per stream: the page's longest and
 * median gap between frames (and apart: those while the answer streams, and the frame that
 * finishes it), how long after the provider's last piece the dialog showed the whole
 * answer, and whether every frame showed a prefix of the answer in order (so no delta
 * was lost, doubled or reordered). Baselines in the same run, each for as long as a stream
 * lasts: the same dialog open and idle, and the page itself appending the same pieces at
 * the same rate to a box like the dialog's (no host, no provider), and the page changing one
 * character a frame in that box: no frame that changes anything can be cheaper, so that row is
 * what the machine's painting allows. The machine's load is printed beside.
 */
import { cpus, loadavg } from 'node:os';

import { openAiDialog, sseEvents, SSE_FINISH, startFakeProvider } from '../../e2e/aiDialogDriver';
import { editorOnDocument } from '../editorOnDocument';
import { median } from '../median';

const DELTAS = Number(process.env.AI_BENCH_DELTAS ?? 10000);
const RATE = Number(process.env.AI_BENCH_RATE ?? 2000);
const STREAMS = Number(process.env.AI_BENCH_STREAMS ?? 3);
const EVENTS_PER_CHUNK = 40;

const PARAGRAPH = 'A paragraph for the assistant to work on, long enough to be found on its line.';
const DOC = `# Benchmark\n\n${PARAGRAPH}\n\n${'Filler text for the document body. '.repeat(10)}\n`;

/** Piece `i` of the answer: fixed width, so a lost or doubled piece shows. */
const piece = (i: number) => `d${String(i).padStart(5, '0')} `;
const ANSWER = Array.from({ length: DELTAS }, (_, i) => piece(i)).join('');

interface FrameReport {
  /** Gaps between consecutive animation frames, ms. */
  gaps: number[];
  /** Index in `gaps` of the frame that first showed the finished answer, -1 if none did. */
  finishedAt: number;
  /** Pieces of streamed text that did not continue the expected answer where the text shown so far ended. */
  outOfOrder: number;
  /** Wall-clock time (ms since the epoch) of the frame that first showed the whole answer, 0 if none did. */
  wholeShownAt: number;
}

const provider = await startFakeProvider();
const load = () => loadavg().map((l) => l.toFixed(2)).join(' / ');
const loadBefore = load();
const { e, close } = await editorOnDocument(DOC, 'bench.md');

/**
 * Samples every frame for `ms` (or until the whole answer shows, when `untilWhole`). Each
 * frame reads only what the streaming box gained since the last one (its text nodes from
 * the last one seen on), so checking the order costs what the baseline rows cost, not a
 * read of all the text so far; the finished answer is read once, whole.
 */
function sampleFrames(ms: number, untilWhole: boolean): Promise<FrameReport> {
  return e.browser.executeAsync(
    (limit: number, whole: boolean, answer: string, done: (r: FrameReport) => void) => {
      const report: FrameReport = { gaps: [], finishedAt: -1, outOfOrder: 0, wholeShownAt: 0 };
      const started = performance.now();
      let last = -1;
      // The live box as far as checked: its first text node (another one means it was
      // rewritten), the last text node checked and the length of the text before it; that
      // node is read again every frame since it may have grown.
      let live: Element | null = null;
      let first: Node | null = null;
      let lastChecked: Node | null = null;
      let beforeLast = 0;
      const checkLive = (box: Element) => {
        const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
        const head = walker.nextNode();
        if (box !== live || head !== first || (lastChecked && !box.contains(lastChecked))) {
          live = box;
          first = head;
          lastChecked = null;
          beforeLast = 0;
        }
        let node = head;
        if (lastChecked) walker.currentNode = node = lastChecked;
        let at = beforeLast;
        for (; node; node = walker.nextNode()) {
          const piece = (node as Text).data;
          if (!answer.startsWith(piece, at)) report.outOfOrder++;
          beforeLast = at;
          lastChecked = node;
          at += piece.length;
        }
      };
      const tick = (now: number) => {
        if (last >= 0) report.gaps.push(now - last);
        last = now;
        const box = document.querySelector('.ai-dialog__result');
        // Finished: the answer is there and the status line of a running generation is gone.
        if (box && !document.querySelector('.ai-dialog__status')) {
          if (report.finishedAt < 0) {
            report.finishedAt = report.gaps.length - 1;
            const shown = box instanceof HTMLTextAreaElement ? box.value : box.textContent;
            if (shown === answer.trim()) report.wholeShownAt = Date.now();
            else report.outOfOrder++;
          }
        } else if (box) checkLive(box);
        if ((whole && report.finishedAt >= 0) || now - started > limit) done(report);
        else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
    ms,
    untilWhole,
    ANSWER,
  ) as Promise<FrameReport>;
}

/**
 * Frame gaps while the page itself appends the answer's pieces at RATE to a box like the
 * dialog's, or (`oneCharacter`) only changes one character in it every frame.
 */
function localAppend(ms: number, oneCharacter = false): Promise<number[]> {
  return e.browser.executeAsync(
    (limit: number, rate: number, answer: string, single: boolean, done: (gaps: number[]) => void) => {
      const box = document.createElement('div');
      box.className = 'text-field ai-dialog__result ai-dialog__result--live';
      document.querySelector('.ai-dialog')!.appendChild(box);
      const gaps: number[] = [];
      const started = performance.now();
      let last = -1;
      let shown = 0;
      const tick = (now: number) => {
        if (last >= 0) gaps.push(now - last);
        last = now;
        const due = Math.min(answer.length, Math.floor(((now - started) / 1000) * rate) * 7);
        if (single) box.textContent = String(gaps.length % 10);
        else if (due > shown) box.appendChild(document.createTextNode(answer.slice(shown, due)));
        shown = due;
        if (!single) box.scrollTop = box.scrollHeight;
        if (now - started > limit) {
          box.remove();
          done(gaps);
        } else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
    ms,
    RATE,
    ANSWER,
    oneCharacter,
  ) as Promise<number[]>;
}

const max = (values: number[]) => values.reduce((a, b) => Math.max(a, b), 0);

try {
  await e.browser.execute(() => (window as any).__marluneTest.setLanguage('en'));
  await e.changeSetting('pindrel.aiEnabled', 'on');
  await e.changeSetting('pindrel.aiProvider', 'ollama'); // a preset without a key
  await e.changeSetting('pindrel.aiBaseUrl', `${provider.base}/v1`);
  await e.changeSetting('pindrel.aiModel', 'bench-model');
  // Editable, so the dialog is as it is for most documents.
  await e.browser.execute(() => document.querySelector<HTMLElement>('.doc-access')?.click());
  await e.browser.waitUntil(() => e.browser.execute(() => document.querySelector('.doc-access')?.textContent !== 'Edit'), { timeout: 10000 });

  const events = sseEvents(Array.from({ length: DELTAS }, (_, i) => ({ text: piece(i) })));
  const chunks: string[] = [];
  for (let i = 0; i < events.length; i += EVENTS_PER_CHUNK) chunks.push(events.slice(i, i + EVENTS_PER_CHUNK).join(''));
  chunks.push(SSE_FINISH);
  const delayMs = (1000 * EVENTS_PER_CHUNK) / RATE;
  const nominalMs = (DELTAS / RATE) * 1000;

  const idle: number[][] = [];
  const local: number[][] = [];
  const oneCharacter: number[][] = [];
  const streamed: { gaps: number[]; finishedAt: number; catchUp: number; sendMs: number; outOfOrder: number; whole: boolean }[] = [];
  for (let s = 0; s < STREAMS; s++) {
    await openAiDialog(e, PARAGRAPH);
    idle.push((await sampleFrames(nominalMs, false)).gaps);
    local.push(await localAppend(nominalMs));
    oneCharacter.push(await localAppend(nominalMs, true));

    await provider.control('reset', {});
    await provider.control('respond', { headers: { 'content-type': 'text/event-stream' }, chunks, delayMs });
    const sampling = sampleFrames(nominalMs * 4 + 30000, true);
    await e.browser.execute(() => {
      const generate = [...document.querySelectorAll<HTMLButtonElement>('.ai-dialog .modal__buttons button')].at(-1)!;
      generate.click();
    });
    const clicked = Date.now();
    await provider.control('wait?index=0&until=closed&timeoutMs=120000');
    // Page and benchmark share the machine's clock.
    const providerDone = Date.now();
    const sendMs = providerDone - clicked;
    const report = await sampling;
    const catchUp = report.wholeShownAt ? report.wholeShownAt - providerDone : NaN;
    streamed.push({ gaps: report.gaps, finishedAt: report.finishedAt, catchUp, sendMs, outOfOrder: report.outOfOrder, whole: report.wholeShownAt > 0 });
    await e.browser.keys('Escape');
    await e.browser.waitUntil(() => e.browser.execute(() => !document.querySelector('.ai-dialog')), { timeout: 10000 });
  }

  console.log(`AI dialog, ${STREAMS} streams of ${DELTAS} deltas at ${RATE}/s nominal (${EVENTS_PER_CHUNK} per chunk every ${delayMs} ms); ${cpus().length} cores`);
  console.log(`  load average (1/5/15 min): before ${loadBefore}, after ${load()}`);
  console.log('                                   longest frame gap   median frame gap   ms');
  const row = (label: string, longest: number, mid: number) =>
    console.log(`  ${label.padEnd(32)} ${longest.toFixed(1).padStart(17)} ${mid.toFixed(1).padStart(18)}`);
  const idleLongest = median(idle.map(max));
  const idleMedian = median(idle.map((g) => median(g)));
  const streamLongest = median(streamed.map((s) => max(s.gaps)));
  const streamMedian = median(streamed.map((s) => median(s.gaps)));
  row('dialog open, idle (baseline)', idleLongest, idleMedian);
  const localLongest = median(local.map(max));
  row('page appending alone (baseline)', localLongest, median(local.map((g) => median(g))));
  row('page, one character a frame (floor)', median(oneCharacter.map(max)), median(oneCharacter.map((g) => median(g))));
  row('dialog streaming', streamLongest, streamMedian);
  // The same stream split: the frames while text streams in, and the one that finishes the answer.
  const whileStreaming = streamed.map((s) => (s.finishedAt >= 0 ? s.gaps.slice(0, s.finishedAt) : s.gaps));
  row('  of which while streaming', median(whileStreaming.map(max)), median(whileStreaming.map((g) => median(g))));
  const finishing = streamed.filter((s) => s.finishedAt >= 0).map((s) => s.gaps[s.finishedAt]);
  console.log(`    the frame finishing the answer: ${finishing.map((g) => g.toFixed(1)).join(', ')} ms`);
  console.log(
    `  longest gap streaming / idle: ${(streamLongest / idleLongest).toFixed(2)}; / page appending alone: ${(streamLongest / localLongest).toFixed(2)}`,
  );
  const rates = streamed.map((s) => (DELTAS * 1000) / s.sendMs);
  console.log(`  provider's achieved rate (median): ${median(rates).toFixed(0)} deltas/s over ${median(streamed.map((s) => s.sendMs)).toFixed(0)} ms`);
  console.log(
    `  every delta shown, in order: ${streamed.every((s) => s.whole && s.outOfOrder === 0) ? 'yes' : 'NO'} ` +
      `(pieces out of order: ${streamed.map((s) => s.outOfOrder).join(', ')})`,
  );
  console.log(`  whole answer shown after the provider's last piece (median): ${median(streamed.map((s) => s.catchUp)).toFixed(0)} ms`);
} finally {
  await close();
  provider.stop();
}
