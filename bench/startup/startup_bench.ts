/**
 * Start-up: from launching the program to the interface's `marlune:bootstrap-to-render`
 * measure, median of 10 launches. Reports the in-page boot (first mark to render), the
 * page's own clock at render (navigation start to render) and the wall time from the
 * launch request to the rendered page, which includes WebDriver's session set-up.
 */
import { startEditor } from '../../e2e/harness';
import { median } from '../median';

const RUNS = Number(process.env.STARTUP_RUNS ?? 10);

const boot: number[] = [];
const page: number[] = [];
const wall: number[] = [];
for (let i = 0; i < RUNS; i++) {
  const started = performance.now();
  const editor = await startEditor();
  wall.push(performance.now() - started);
  const [measure, rendered] = await editor.browser.execute(() => {
    const m = performance.getEntriesByName('marlune:bootstrap-to-render')[0];
    const r = performance.getEntriesByName('marlune:app-rendered')[0];
    return [m ? m.duration : -1, r ? r.startTime : -1];
  });
  boot.push(measure);
  page.push(rendered);
  await editor.close();
}

const fmt = (n: number) => n.toFixed(1).padStart(8);
console.log(`start-up over ${RUNS} launches (ms, median):`);
console.log(`  bootstrap-start → app-rendered (marlune:bootstrap-to-render) ${fmt(median(boot))}`);
console.log(`  navigation start → app-rendered                              ${fmt(median(page))}`);
console.log(`  launch request → rendered page (incl. WebDriver session)     ${fmt(median(wall))}`);
console.log(`  share of the launch spent in the page's boot script           ${(median(boot) / median(wall) * 100).toFixed(1)} %`);
