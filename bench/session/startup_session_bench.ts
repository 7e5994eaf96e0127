/**
 * Start-up with a stored session of 10 tabs, one of them a 10 MB document (the active
 * one): the time from the launch request until the active tab's text is shown. Baselines
 * in the same run: the same start with no session (until the welcome screen is shown), and
 * the 10 MB document alone handed over on the command line (until its text is shown).
 * Medians of STARTUP_RUNS launches each; WebDriver's session set-up is in every figure.
 */
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from '../../e2e/harness';
import { generateDocument } from '../render/corpus';
import { median } from '../median';

const RUNS = Number(process.env.STARTUP_RUNS ?? 5);
const BIG_BYTES = Number(process.env.STARTUP_DOC_BYTES ?? 10 * 1024 * 1024);
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const home = new TestHome();
const dir = join(home.root, 'docs');
mkdirSync(dir);
// A plain first line: the live preview shows it as it stands (a list item or emphasis would
// not be found in the shown text with its markup).
const FIRST_LINE = 'The large document of the stored session';
const big = `${FIRST_LINE}\n\n${generateDocument(BIG_BYTES, 7)}`;
const bigPath = join(dir, 'large.md');
writeFileSync(bigPath, big);
const tabs = [];
for (let i = 0; i < 9; i++) {
  const path = join(dir, `note-${i}.md`);
  const text = generateDocument(20 * 1024, i);
  writeFileSync(path, text);
  tabs.push({ path, text });
}
tabs.splice(4, 0, { path: bigPath, text: big });
const snapshot = {
  version: 1,
  legacyUntitledCleaned: true,
  activeIndex: 4,
  tabs: tabs.map(({ path, text }) => ({
    path,
    content: text,
    diskContent: text,
    dirty: false,
    mode: 'source',
    encoding: { name: 'UTF-8', bom: false },
    externalDocument: false,
    documentEditable: true,
    sampleDocument: false,
    welcomeDismissed: true,
    pendingImages: [],
  })),
};
const configDir = join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop');
const sessionFile = join(configDir, 'session-v1.json');

/** Milliseconds from the launch request until `shown` holds in the page. */
async function timeStart(args: string[], shown: (e: Editor) => Promise<boolean>): Promise<number> {
  const started = performance.now();
  const e = await startEditor({ home, args });
  await e.browser.waitUntil(() => shown(e), { timeout: 300000, interval: 10 });
  const elapsed = performance.now() - started;
  await e.close();
  return elapsed;
}

const activeShown = (e: Editor) =>
  e.browser.execute((line: string, path: string) => {
    const hooks = (window as any).__marluneTest;
    if (hooks.documentStore.getActive().path !== path) return false;
    const panel = [...document.querySelectorAll<HTMLElement>('.editor-panel')].find((p) => !p.hidden);
    return (panel?.querySelector('.cm-content')?.textContent ?? '').includes(line);
  }, FIRST_LINE, bigPath);
const welcomeShown = (e: Editor) => e.browser.execute(() => document.querySelector('.welcome') !== null);

const loadBefore = load();
const figures = { none: [] as number[], handedOver: [] as number[], session: [] as number[] };
try {
  for (let i = 0; i < RUNS; i++) {
    // No session and no last file either: a start before left both behind.
    rmSync(configDir, { recursive: true, force: true });
    figures.none.push(await timeStart([], welcomeShown));
    rmSync(configDir, { recursive: true, force: true });
    figures.handedOver.push(await timeStart([bigPath], activeShown));
    mkdirSync(configDir, { recursive: true });
    writeFileSync(sessionFile, JSON.stringify(snapshot));
    figures.session.push(await timeStart([], activeShown));
  }
} finally {
  home.dispose();
}
const fmt = (values: number[]) => median(values).toFixed(0).padStart(7);
console.log(`start-up with a session of 10 tabs, the active one ${(BIG_BYTES / 1048576).toFixed(0)} MB (ms from the launch request, median of ${RUNS}):`);
console.log(`  no session: welcome screen shown                 ${fmt(figures.none)}`);
console.log(`  no session, the 10 MB file handed over: shown    ${fmt(figures.handedOver)}`);
console.log(`  session of 10 tabs: active tab shown             ${fmt(figures.session)}`);
console.log(`  session vs no session ${(median(figures.session) / median(figures.none)).toFixed(2)}×, vs the file alone ${(median(figures.session) / median(figures.handedOver)).toFixed(2)}×`);
console.log(`  load average before ${loadBefore}, after ${load()} (2 cores)`);
