/**
 * Switching the Markdown theme with a document open in preview, in the real program: from
 * the change of the root attribute (what the Theme menu does) to the end of the next frame,
 * style, layout and paint included. A 1 MB document against a 10 KB one in the same run,
 * SWITCHES switches through the themes in a fresh editor per document.
 */
import { editorOnDocument } from '../editorOnDocument';
import { median } from '../median';
import { generateDocument } from './corpus';

const SWITCHES = Number(process.env.THEME_SWITCHES ?? 22);
const THEMES = ['pixyll', 'github', 'newsprint', 'whitey', 'night', 'lapis', 'sepia', 'nord', 'academic', 'vue', 'minimal'];

async function measure(bytes: number): Promise<number[]> {
  const { e, close } = await editorOnDocument(generateDocument(bytes), 'themes.md');
  try {
    await e.browser.pause(3000);
    const times: number[] = [];
    for (let i = 0; i < SWITCHES; i++) {
      const theme = THEMES[i % THEMES.length];
      const ms = await e.browser.executeAsync((id: string, done: (ms: number) => void) => {
        const start = performance.now();
        document.documentElement.dataset.mdTheme = id;
        // The frame after the change is painted when the task after its animation frame runs.
        requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
      }, theme);
      times.push(ms);
      await e.browser.pause(200);
    }
    return times;
  } finally {
    await close();
  }
}

const small = await measure(10 * 1024);
const large = await measure(1024 * 1024);
const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
console.log(`Markdown theme switched in preview, change to the end of the next frame, ${SWITCHES} switches:`);
console.log('            median ms   p95 ms');
for (const [label, times] of [['10 KB', small], ['1 MB', large]] as const)
  console.log(`  ${label.padEnd(8)} ${median(times).toFixed(1).padStart(9)} ${p95(times).toFixed(1).padStart(8)}`);
