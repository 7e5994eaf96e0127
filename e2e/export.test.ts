/**
 * Export through the File menu of the real program, answered by the desktop's file dialog,
 * and the exported file opened by a browser that has no network at all.
 */
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

import { generateDocument } from '../bench/render/corpus';
import { HOSTILE_CORPUS } from '../ui/render/testing/hostileCorpus';
import { startFakePortal, viewHtmlOffline, type FakePortal } from './desktop';
import { type Editor, startEditor, TestHome } from './harness';

/** Where the snapshots of exported pages go (kept for looking at). */
const SHOTS = resolve(process.env.MARLUNE_E2E_SHOTS ?? 'build/e2e-shots');

const DOCUMENT = [
  '# Export check',
  '',
  'Inline math $e^{i\\pi} + 1 = 0$ and a display formula:',
  '',
  '$$',
  '\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}',
  '$$',
  '',
  '```mermaid',
  'flowchart LR',
  '  Draft --> Review --> Published',
  '```',
  '',
  '![a teal square](images/my%20pic.png)',
  '',
  '| Column | Value |',
  '|---|---:|',
  '| alpha | 1 |',
  '',
  'A claim with a source.[^src]',
  '',
  '[^src]: The source of the claim.',
  '',
].join('\n');

let home: TestHome | undefined;
let portal: FakePortal | undefined;
let editor: Editor | undefined;

afterEach(async () => {
  await editor?.close();
  portal?.stop();
  home?.dispose();
  editor = undefined;
  portal = undefined;
  home = undefined;
});

/** Starts the editor on `markdown` saved as `name` in a fresh home, with the portal answering dialogs. */
async function startOn(name: string, markdown: string): Promise<{ e: Editor; dir: string; path: string }> {
  home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(join(dir, 'images'), { recursive: true });
  const path = join(dir, name);
  writeFileSync(path, markdown);
  const square = spawnSync('convert', ['-size', '64x48', 'xc:#2a9d8f', join(dir, 'images', 'my pic.png')]);
  if (square.status !== 0) throw new Error(`convert failed: ${square.stderr}`);
  portal = await startFakePortal(home);
  editor = await startEditor({ home, env: { GTK_USE_PORTAL: '1' }, args: [path] });
  const e = editor;
  await e.browser.waitUntil(() => e.browser.execute(() => document.querySelectorAll('.doc-tab').length === 1), {
    timeout: 15000,
    timeoutMsg: 'the document did not open',
  });
  return { e, dir, path };
}

async function chooseFromFileMenu(e: Editor, id: string): Promise<void> {
  await (await e.browser.$('[data-menu="file"]')).click();
  const entry = await e.browser.$(`[data-menu-id="${id}"]`);
  await entry.waitForDisplayed({ timeout: 5000 });
  await entry.click();
}

/** Exports the open document as HTML to `target` through the File menu and the dialog. */
async function exportHtmlTo(e: Editor, target: string): Promise<string> {
  portal!.answer({ path: target });
  await chooseFromFileMenu(e, 'exportHtml');
  await e.browser.waitUntil(() => existsSync(target), { timeout: 30000, timeoutMsg: 'nothing was exported' });
  return readFileSync(target, 'utf8');
}

function toastText(e: Editor): Promise<string> {
  return e.browser.execute(() => document.querySelector('.toast')?.textContent ?? '');
}

describe('Export HTML', () => {
  it('writes a page that shows the formula, the diagram and the image with no network', async () => {
    const { e, dir } = await startOn('Notes & more.md', DOCUMENT);
    const target = join(dir, 'out', 'notes.html');
    mkdirSync(join(dir, 'out'));
    const html = await exportHtmlTo(e, target);

    await e.browser.waitUntil(async () => (await toastText(e)) === '导出成功', { timeout: 5000 });
    const dialog = portal!.calls().at(-1)!;
    expect(dialog.method).toBe('SaveFile');
    expect(dialog.filters).toEqual([['HTML', [[0, '*.[hH][tT][mM][lL]']]]]);

    expect(html.startsWith('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n')).toBe(true);
    expect(html).toContain('  <title>Notes &amp; more.md</title>\n');
    expect(html.endsWith('</html>')).toBe(true);
    // Everything the page needs travels inside it: no reference back into the program.
    expect(html).not.toMatch(/marlune(-file)?:\/\//);
    expect(html).not.toContain('my%20pic.png');

    mkdirSync(SHOTS, { recursive: true });
    const seen = await viewHtmlOffline(target, join(SHOTS, 'export.png'));
    expect(seen.title).toBe('Notes & more.md');
    expect(seen.fontsLoaded).toEqual(expect.arrayContaining(['KaTeX_Main', 'KaTeX_Math']));
    expect(seen.fontsFailed).toEqual([]);
    expect(seen.katexElements).toBeGreaterThanOrEqual(2);
    expect(seen.mermaidSvgs).toBe(1);
    expect(seen.bodyText).toContain('Published');
    expect(seen.images).toEqual([{ src: expect.stringMatching(/^data:image\/png;base64,/), complete: true, naturalWidth: 64 }]);
    // The footnotes' heading is there for screen readers only: it takes no room and draws no rule.
    expect(seen.footnoteLabels).toEqual([{ text: 'Footnotes', width: 1, height: 1 }]);
  });

  it('exports a dark page for the night theme while the interface is light', async () => {
    // The document names its own language, which wins over the interface's.
    const { e, dir } = await startOn('night.md', '---\nlang: en-GB\n---\n# Night\n\nSome text.\n');
    await e.browser.execute(() => {
      const store = (window as any).__marluneTest.settingsStore;
      store.write('pindrel.theme', 'light');
      store.write('pindrel.markdownTheme', 'night');
      return store.waitForSaves().then(() => true);
    });
    const target = join(dir, 'night.html');
    const html = await exportHtmlTo(e, target);
    expect(html.startsWith('<!DOCTYPE html>\n<html lang="en-GB">\n')).toBe(true);
    expect(html).toContain('color-scheme: dark');
    const seen = await viewHtmlOffline(target, join(SHOTS, 'export-night.png'));
    expect(seen.background).toBe('rgb(54, 59, 64)');
  });
});

describe('Export HTML of hostile Markdown', () => {
  const MARK = "document.documentElement.setAttribute('data-pwned','1')";
  const hostile = HOSTILE_CORPUS.map(([, markdown]) => markdown.replaceAll('alert(1)', MARK)).join('\n\n');

  it('gives a page that runs no script, even with its security policy taken out', async () => {
    const { e, dir } = await startOn('hostile.md', hostile);
    const target = join(dir, 'hostile.html');
    const html = await exportHtmlTo(e, target);

    const seen = await viewHtmlOffline(target, join(SHOTS, 'export-hostile.png'));
    expect(seen.scriptElements).toBe(0);
    expect(seen.marker).toBeNull();

    // The policy blocks scripts by itself; without it the page must still be inert.
    const policy = /^ {2}<meta http-equiv="Content-Security-Policy"[^\n]*\n/m;
    expect(html).toMatch(policy);
    const bare = join(dir, 'hostile-without-policy.html');
    writeFileSync(bare, html.replace(policy, ''));
    const bareSeen = await viewHtmlOffline(bare, join(SHOTS, 'export-hostile-bare.png'));
    expect(bareSeen.scriptElements).toBe(0);
    expect(bareSeen.marker).toBeNull();
  });
});

describe('Export HTML of a long document', () => {
  it('shows how far it is, and Cancel stops it and writes nothing', async () => {
    const { e, dir } = await startOn('long.md', generateDocument(1536 * 1024));
    const target = join(dir, 'long.html');
    portal!.answer({ path: target });
    await chooseFromFileMenu(e, 'exportHtml');

    const row = await e.browser.$('.export-progress');
    await row.waitForDisplayed({ timeout: 30000, timeoutMsg: 'no progress was shown' });
    // Steps done of the total, as the conversion reports them.
    const counts = await e.browser.$('.export-progress__text');
    await e.browser.waitUntil(async () => /^正在导出… [1-9]\d*\/\d+$/.test(await counts.getText()), {
      timeout: 30000,
      timeoutMsg: 'the progress showed no counts',
    });
    const [done, total] = (await counts.getText()).match(/\d+/g)!.map(Number);
    expect(done).toBeLessThan(total);
    expect(await (await e.browser.$('.export-progress__cancel')).getText()).toBe('取消');

    await (await e.browser.$('.export-progress__cancel')).click();
    await e.browser.waitUntil(async () => (await toastText(e)) === '已取消导出，未写入任何文件。', {
      timeout: 10000,
      timeoutMsg: 'the export did not end as cancelled',
    });
    expect(await row.isExisting()).toBe(false);
    expect(existsSync(target)).toBe(false);
  });
});

describe('Export PDF', () => {
  it('is shown disabled in the File menu on Linux and opens no dialog', async () => {
    const { e } = await startOn('doc.md', '# Doc\n');
    await (await e.browser.$('[data-menu="file"]')).click();
    const entry = await e.browser.$('[data-menu-id="exportPdf"]');
    await entry.waitForDisplayed({ timeout: 5000 });
    expect(await entry.getAttribute('class')).toContain('menu__item--disabled');
    await entry.click();
    await e.call('is_directory', { path: '/' });
    expect(portal!.calls()).toEqual([]);
  });
});
