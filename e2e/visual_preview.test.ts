/**
 * Diagram and formula windows in the real program: the toolbar on rendered pictures, a second
 * native window showing only the enlarged picture (zoom with the wheel and keys, pan by
 * dragging, full screen, Escape), copying as a picture read back by another program, bad
 * input, and preview windows closing with the main window. Mouse and keys are real (xdotool).
 */
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { ensureWindowManager, readClipboard, stopWindowManager } from './desktop';
import { type Editor, startEditor, TestHome } from './harness';
import { saveShot } from './shots';

const DOCUMENT = [
  '# Pictures',
  '',
  '```mermaid',
  'graph LR',
  '  A[Write] --> B[Preview]',
  '  B --> C[Export]',
  '```',
  '',
  '$$',
  '\\int_0^1 x^2 \\, dx = \\frac{1}{3}',
  '$$',
  '',
  'Inline $e^{i\\pi} + 1 = 0$ too.',
  '',
  '```mermaid',
  'flowchart LR',
  ...Array.from({ length: 45 }, (_, i) => `  w${i}[Stage ${i}] --> w${i + 1}[Stage ${i + 1}]`),
  '```',
  '',
].join('\n');

let editor: Editor;
let home: TestHome;
let file: string;
let mainHandle: string;
let wm: Awaited<ReturnType<typeof ensureWindowManager>>;

function xdotool(...args: string[]): string {
  const out = spawnSync('xdotool', args, { encoding: 'utf8', timeout: 20000 });
  if (out.status !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${out.stderr}`);
  return out.stdout.trim();
}

/** The preview windows on the display, by their English title. */
function previewWindowIds(): string[] {
  const out = spawnSync('xdotool', ['search', '--onlyvisible', '--name', 'Diagram and formula preview'], { encoding: 'utf8' });
  return out.stdout.split('\n').filter(Boolean);
}

function windowGeometry(id: string): { x: number; y: number; width: number; height: number } {
  const out = xdotool('getwindowgeometry', '--shell', id);
  const value = (name: string) => Number(new RegExp(`${name}=(\\d+)`).exec(out)![1]);
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

/** Waits until `probe` answers something truthy, and answers that. */
async function waitFor<T>(what: string, probe: () => Promise<T> | T, timeout = 20000): Promise<Exclude<T, null | undefined | false | ''>> {
  let value: T | undefined;
  await editor.browser.waitUntil(async () => Boolean((value = await probe())), { timeout, timeoutMsg: what });
  return value as Exclude<T, null | undefined | false | ''>;
}

/** Runs `body` in the page of window `handle`, then returns to the main window. */
async function inWindow<T>(handle: string, body: () => Promise<T>): Promise<T> {
  await editor.browser.switchToWindow(handle);
  try {
    return await body();
  } finally {
    await editor.browser.switchToWindow(mainHandle);
  }
}

async function previewHandles(): Promise<string[]> {
  return (await editor.browser.getWindowHandles()).filter((h) => h !== mainHandle);
}

/** Clicks a toolbar button of the first host matching `hostSelector`, as a user would (hover, then click). */
async function clickAction(hostSelector: string, action: string, index = 0): Promise<void> {
  const host = (await editor.browser.$$(hostSelector))[index];
  await host.scrollIntoView({ block: 'center' });
  await host.moveTo();
  const button = await host.$(`[data-visual-action="${action}"]`);
  await button.waitForDisplayed({ timeout: 5000 });
  await button.click();
}

/** Opens a preview from the toolbar and answers the new window's handle. */
async function enlarge(hostSelector: string): Promise<string> {
  const before = await previewHandles();
  await clickAction(hostSelector, 'enlarge');
  return waitFor('no preview window opened', async () => (await previewHandles()).find((h) => !before.includes(h)) ?? '');
}

/** What the preview window's page shows. */
function previewState() {
  return editor.browser.execute(() => {
    const dialog = document.querySelector('dialog.visual-viewer--native') as HTMLDialogElement | null;
    const viewport = document.querySelector('.visual-viewer-viewport') as HTMLElement | null;
    return {
      open: !!dialog?.open && document.fonts.status === 'loaded',
      svg: !!dialog?.querySelector('.visual-viewer-plane svg'),
      katex: !!dialog?.querySelector('.visual-viewer-plane .katex'),
      zoom: document.querySelector('.visual-viewer-zoom')?.textContent ?? '',
      scroll: viewport ? [viewport.scrollLeft, viewport.scrollTop] : [0, 0],
      editor: !!document.querySelector('.cm-editor'),
      // (never a key named "error": WebDriver clients take that for a failed script)
      failure: document.querySelector('.visual-preview-error')?.textContent ?? null,
      lang: document.documentElement.lang,
      theme: document.documentElement.getAttribute('data-theme'),
    };
  });
}

/**
 * Presses Escape in the current window, which closes it; the window may be gone before the
 * key's answer, which WebDriver then reports as a failure. Callers wait for the window to go.
 */
async function pressEscapeClosing(): Promise<void> {
  await editor.browser.keys(['Escape']).catch(() => undefined);
}

/** Ends the window of the current page; the script answers before the window goes. */
function destroyOwnWindow(): boolean {
  setTimeout(() => void window.__marlune!.shell('window_destroy'), 0);
  return true;
}

/** Switches the main window's colour theme as the settings do, diagrams drawn again. */
async function setColourTheme(theme: 'light' | 'dark'): Promise<void> {
  await editor.browser.execute((t: string) => {
    document.documentElement.setAttribute('data-theme', t);
    window.dispatchEvent(new Event('pindrel-visual-theme-changed'));
  }, theme);
  await waitFor(`the diagram was not drawn again in the ${theme} theme`, () =>
    editor.browser.execute(
      (t: string) => !!document.querySelector(`.md-mermaid-widget[data-diagram-theme="${t === 'dark' ? 'dark' : 'default'}"] .md-mermaid-inner[data-visual-ready="true"] svg`),
      theme,
    ),
  );
}

function toastText(): Promise<string> {
  return editor.browser.execute(() => document.querySelector('.toast')?.textContent ?? '');
}

beforeAll(async () => {
  home = new TestHome();
  wm = await ensureWindowManager(home);
  file = join(home.env.HOME, 'pictures.md');
  writeFileSync(file, DOCUMENT);
  editor = await startEditor({ home, args: [file], env: { LANGUAGE: 'en_GB' } });
  mainHandle = await editor.browser.getWindowHandle();
  await waitFor('the diagram was not drawn', () =>
    editor.browser.execute(() => !!document.querySelector('.md-mermaid-inner[data-visual-ready="true"] svg')),
  );
  await waitFor('the formulas were not drawn', () =>
    editor.browser.execute(() => !!document.querySelector('.md-math-block .katex') && !!document.querySelector('.md-math-inline .katex')),
  );
}, 120000);

afterAll(async () => {
  await editor?.close();
  await stopWindowManager(wm);
  home?.dispose();
});

describe('visual preview windows', () => {
  it('answers "preview unavailable" to a page that is no preview window', async () => {
    expect(await editor.invoke('get_visual_preview')).toEqual({ error: 'preview unavailable' });
  });

  it('enlarges a diagram into a window of its own that zooms, pans and goes full screen', async () => {
    const handle = await enlarge('.md-mermaid-box');
    const ids = await waitFor('no preview window on the display', () => (previewWindowIds().length === 1 ? previewWindowIds() : null));
    const size = windowGeometry(ids[0]);
    expect([size.width, size.height]).toEqual([1100, 760]);

    await inWindow(handle, async () => {
      const shown = await waitFor('the preview did not show the diagram', async () => {
        const state = await previewState();
        return state.open && state.svg ? state : null;
      });
      expect(shown).toMatchObject({ editor: false, katex: false, lang: 'en', theme: 'light' });
      await saveShot(editor, 'visual-preview-diagram-light');

      // Real wheel notches over the picture, then real keys.
      xdotool('windowactivate', '--sync', ids[0]);
      xdotool('mousemove', '--window', ids[0], String(size.width / 2), String(size.height / 2));
      const fitted = (await previewState()).zoom;
      xdotool('click', '--repeat', '3', '--delay', '80', '4');
      const wheeled = await waitFor('the wheel did not zoom', async () => {
        const zoom = (await previewState()).zoom;
        return zoom !== fitted ? zoom : null;
      });
      expect(parseInt(wheeled)).toBeGreaterThan(parseInt(fitted));
      xdotool('key', '--delay', '60', '0');
      await waitFor('0 did not show the real size', async () => (await previewState()).zoom === '100%');
      xdotool('key', '--delay', '60', 'plus', 'plus', 'plus', 'plus', 'plus', 'plus');
      await waitFor('+ did not zoom in', async () => (await previewState()).zoom === '381%');
      xdotool('key', 'minus');
      await waitFor('- did not zoom out', async () => (await previewState()).zoom === '305%');

      // Dragging with the main button pans the enlarged picture.
      const before = (await previewState()).scroll;
      xdotool('mousemove', '--window', ids[0], String(size.width / 2), String(size.height / 2));
      xdotool('mousedown', '1');
      xdotool('mousemove_relative', '--', '-120', '-80');
      xdotool('mousemove_relative', '--', '-120', '-80');
      xdotool('mouseup', '1');
      const after = await waitFor('dragging did not pan', async () => {
        const scroll = (await previewState()).scroll;
        return scroll[0] !== before[0] ? scroll : null;
      });
      expect(after[0] - before[0]).toBeGreaterThan(100);
      expect(after[1]).toBeGreaterThanOrEqual(before[1]);

      // F11 goes full screen, Escape leaves it, a second Escape closes the window.
      xdotool('key', 'F11');
      await waitFor('F11 did not go full screen', () =>
        editor.browser.execute(() => window.__marlune!.shell('window_is_fullscreen').then((v) => v === true)),
      );
      xdotool('key', 'Escape');
      await waitFor('Escape did not leave full screen', () =>
        editor.browser.execute(() => window.__marlune!.shell('window_is_fullscreen').then((v) => v === false)),
      );
      expect(previewWindowIds()).toHaveLength(1);
      xdotool('key', 'Escape');
    });
    await waitFor('the second Escape did not close the window', async () => (await previewHandles()).length === 0 && previewWindowIds().length === 0);
  });

  it('copies the diagram as a picture another program reads back', async () => {
    await clickAction('.md-mermaid-box', 'copyImage');
    await waitFor('no notice that the picture was copied', async () => (await toastText()).includes('Copied'));
    await saveShot(editor, 'visual-actions-toolbar');
    const image = readClipboard('image') as { width: number; height: number; channels: number; pixels: string };
    const box = await editor.browser.execute(() => {
      const svg = document.querySelector('.md-mermaid-inner > svg')!;
      const [, , w, h] = svg.getAttribute('viewBox')!.split(/[\s,]+/).map(Number);
      return { w: Math.ceil(w), h: Math.ceil(h) };
    });
    // The picture at twice its natural size with a 16 px margin.
    expect(image.width).toBe((box.w + 32) * 2);
    expect(image.height).toBe((box.h + 32) * 2);
    const pixels = Buffer.from(image.pixels, 'base64');
    const colours = new Set<number>();
    let dark = 0;
    for (let i = 0; i < pixels.length; i += image.channels) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 200) dark++;
    }
    // Not blank: boxes, lines and the labels' text are drawn on the white page.
    expect(colours.size).toBeGreaterThan(20);
    expect(dark).toBeGreaterThan(200);
    // The margin is the page's background.
    const background = await editor.browser.execute(() => {
      const probe = document.createElement('div');
      probe.style.color = getComputedStyle(document.documentElement).getPropertyValue('--bg');
      document.body.appendChild(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour.match(/\d+/g)!.slice(0, 3).map(Number);
    });
    expect([pixels[0], pixels[1], pixels[2]]).toEqual(background);
  });

  it('copies a very wide diagram with fewer pixels a page pixel, no side past 8192', async () => {
    const box = await editor.browser.execute(() => {
      const svg = document.querySelectorAll('.md-mermaid-inner > svg')[1];
      const [, , w, h] = svg.getAttribute('viewBox')!.split(/[\s,]+/).map(Number);
      return { w: Math.ceil(w), h: Math.ceil(h) };
    });
    expect(box.w).toBeGreaterThan(4200); // wide enough that twice its size would pass the limit
    await editor.browser.execute(() => document.querySelector('.toast')?.remove());
    await clickAction('.md-mermaid-box', 'copyImage', 1);
    const notice = await waitFor('no notice after copying', () => toastText(), 60000);
    expect(notice).toBe('Copied');
    const expected = { width: 8192, height: Math.floor(((box.h + 32) * 8192) / (box.w + 32)) };
    const image = await waitFor('the wide picture was not copied', () => {
      const copied = readClipboard('image') as { width: number; height: number } | null;
      return copied && copied.width === expected.width ? copied : null;
    });
    expect(Math.abs(image.height - expected.height)).toBeLessThanOrEqual(1);
  });

  it('copies a formula as a picture with its glyphs drawn', async () => {
    await editor.browser.execute(() => document.querySelector('.toast')?.remove());
    await clickAction('.md-math-block', 'copyImage');
    await waitFor('no notice that the formula was copied', async () => (await toastText()) === 'Copied');
    const image = readClipboard('image') as { width: number; height: number; channels: number; pixels: string };
    // As wide as the formula itself (plus the margins), not as the line it is centred on.
    const formula = await editor.browser.execute(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector('.md-math-block .katex-html')!);
      return { ink: range.getBoundingClientRect().width, line: document.querySelector('.md-math-block')!.getBoundingClientRect().width };
    });
    expect(formula.ink).toBeLessThan(formula.line / 2);
    expect(image.width).toBe((Math.ceil(formula.ink) + 32) * 2);
    const pixels = Buffer.from(image.pixels, 'base64');
    let ink = 0;
    for (let i = 0; i < pixels.length; i += image.channels) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 300) ink++;
    // The integral, the fraction and the letters, not only the fraction bar (some 80 pixels).
    expect(ink).toBeGreaterThan(500);
  });

  it('copies the formula source and the diagram as Markdown', async () => {
    await clickAction('.md-math-inline', 'copySource');
    await waitFor('the inline TeX was not copied', () => readClipboard('text') === 'e^{i\\pi} + 1 = 0');
    await clickAction('.md-math-block', 'copySource');
    await waitFor('the TeX was not copied', () => readClipboard('text') === '\\int_0^1 x^2 \\, dx = \\frac{1}{3}');
    await clickAction('.md-mermaid-box', 'copySource');
    await waitFor('the diagram was not copied as Markdown', () =>
      readClipboard('text') === '```mermaid\ngraph LR\n  A[Write] --> B[Preview]\n  B --> C[Export]\n```',
    );
  });

  it('enlarges a formula, in the dark theme too; two windows live side by side', async () => {
    const light = await enlarge('.md-math-block');
    await inWindow(light, async () => {
      await waitFor('the formula was not shown', async () => {
        const state = await previewState();
        return state.open && state.katex;
      });
      // Its glyphs are drawn: the formula is wider than its fraction bar.
      const width = await editor.browser.execute(() => document.querySelector('.visual-viewer-plane .katex')!.getBoundingClientRect().width);
      expect(width).toBeGreaterThan(60);
      await saveShot(editor, 'visual-preview-formula-light');
    });
    await setColourTheme('dark');
    const dark = await enlarge('.md-mermaid-box');
    await inWindow(dark, async () => {
      const state = await waitFor('the dark diagram was not shown', async () => {
        const s = await previewState();
        return s.svg ? s : null;
      });
      expect(state.theme).toBe('dark');
      const background = await editor.browser.execute(() => getComputedStyle(document.querySelector('.visual-viewer-viewport')!).backgroundColor);
      const [r, g, b] = background.match(/\d+/g)!.map(Number);
      expect(r + g + b).toBeLessThan(200);
      await saveShot(editor, 'visual-preview-diagram-dark');
    });
    expect(previewWindowIds()).toHaveLength(2);
    // Closing one leaves the other working.
    await inWindow(light, pressEscapeClosing);
    await waitFor('the first window did not close', async () => (await previewHandles()).length === 1);
    await inWindow(dark, async () => {
      expect(await editor.browser.execute(() => window.__marlune!.invoke('get_visual_preview').then((d: any) => d.kind))).toBe('mermaid');
    });
    await setColourTheme('light');
  });

  it('shows a clear message for a formula KaTeX refuses and for a 1 MB diagram, and leaves the document alone', async () => {
    const huge = 'graph TD\n' + 'A-->B\n'.repeat(Math.ceil(1_000_000 / 6));
    const cases = [
      { kind: 'math', locale: 'en', source: '\\frac{1}{', failed: 'Could not complete the action. Check the rendering and try again.', detail: /KaTeX parse error/ },
      { kind: 'mermaid', locale: 'en', source: huge, failed: 'Could not complete the action. Check the rendering and try again.', detail: /too large to draw \(more than 50000 characters\)/ },
      { kind: 'mermaid', locale: 'zh', source: huge, failed: '无法完成操作，请检查渲染结果后重试。', detail: /图表过大，无法绘制（超过 50000 个字符）/ },
    ];
    for (const { kind, locale, source, failed, detail } of cases) {
      const before = await previewHandles();
      expect(await editor.invoke('open_visual_preview', { data: { kind, source, locale, theme: 'light' } })).toEqual({ value: null });
      const handle = await waitFor('no window', async () => (await previewHandles()).find((h) => !before.includes(h)));
      await inWindow(handle, async () => {
        const shown = await waitFor('no message in the window', async () => {
          const state = await previewState();
          return state.failure ? state : null;
        });
        expect(shown.failure).toContain(failed);
        expect(shown.failure).toMatch(detail);
        expect(shown.lang).toBe(locale === 'en' ? 'en' : 'zh-CN');
        if (locale === 'zh') {
          const titled = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '澜页 — 图表与公式预览'], { encoding: 'utf8' });
          expect(titled.stdout.trim()).not.toBe('');
        }
        if (kind === 'mermaid') {
          // The message's frame is painted before the shot.
          await editor.browser.executeAsync((done: (ok: boolean) => void) =>
            requestAnimationFrame(() => requestAnimationFrame(() => done(true))),
          );
          await saveShot(editor, `visual-preview-too-large-${locale}`);
        }
        await pressEscapeClosing(); // closes the window here too
      });
      await waitFor('the window did not close', async () => !(await previewHandles()).includes(handle));
    }
    // Requests from a preview window, and of other kinds, are refused.
    expect(await editor.invoke('open_visual_preview', { data: { kind: 'html', source: '<b>', locale: 'en', theme: 'light' } })).toEqual({
      error: 'invalid preview request',
    });
    expect(readFileSync(file, 'utf8')).toBe(DOCUMENT);
    expect(await editor.browser.execute(() => document.querySelector('.doc-tab--dirty') === null && document.querySelectorAll('.doc-tab').length === 1)).toBe(true);
  });

  it('refuses the main window\'s commands to a preview window\'s page', async () => {
    const handle = await enlarge('.md-math-block');
    await inWindow(handle, async () => {
      await waitFor('the formula was not shown', async () => (await previewState()).katex);
      const answers = await editor.browser.execute(() =>
        Promise.all(
          [
            window.__marlune!.invoke('read_text_file', { path: '/etc/hostname' }),
            window.__marlune!.invoke('open_visual_preview', { data: { kind: 'math', source: 'x', locale: 'en', theme: 'light' } }),
            window.__marlune!.shell('opener_open', { target: 'https://example.com' }),
          ].map((p) => p.then(() => 'answered', (e) => String(e))),
        ),
      );
      expect(answers).toEqual([
        'read_text_file is not available in a preview window',
        'open_visual_preview is not available in a preview window',
        'shell:opener_open is not available in a preview window',
      ]);
    });
  });

  it('closes every preview window with the main window', async () => {
    const open = previewWindowIds().length;
    await enlarge('.md-mermaid-box');
    await waitFor('no further preview window opened', () => previewWindowIds().length === open + 1);
    expect(open + 1).toBeGreaterThanOrEqual(2);
    await editor.browser.execute(destroyOwnWindow);
    await waitFor('the preview windows outlived the main window', () => previewWindowIds().length === 0, 20000);
    await home.waitForProgramExit();
  });
});
