/**
 * Live preview in the real program, driven with real keys and clicks: markers that show and
 * hide with the cursor, task boxes, a code block made from a typed fence, math, links that
 * open other notes at a heading, and hostile Markdown that must run nothing and leave no
 * refused URL scheme in the page.
 */
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Key } from 'webdriverio';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';
import { recordToasts, toastsShown } from './toasts';

let editor: Editor;
const shots = process.env.MARLUNE_SHOTS ?? join(process.cwd(), 'build', 'shots');

/**
 * Scrolls the editor to its end, so the blocks there are drawn. A key that moved the cursor
 * scrolls to it in the editor's next frame, so the end is checked again after two frames.
 */
async function scrollToEnd(): Promise<void> {
  await editor.browser.waitUntil(
    () =>
      editor.browser.executeAsync((done: (atEnd: boolean) => void) => {
        const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller') as HTMLElement;
        scroller.scrollTop = scroller.scrollHeight;
        requestAnimationFrame(() =>
          requestAnimationFrame(() => done(scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 2)),
        );
      }),
    { timeout: 10000, timeoutMsg: 'the editor did not stay at its end' },
  );
}

/** Scrolls until a line holding `text` is drawn (the editor draws only what is near the view). */
async function scrollToLine(text: string): Promise<void> {
  for (let step = 0; step < 40; step++) {
    const found = await editor.browser.execute(
      (needle: string, at: number) => {
        const line = Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-line')).find((l) => l.textContent?.includes(needle));
        if (line) {
          line.scrollIntoView({ block: 'center' });
          return true;
        }
        // Absolute positions from the top: the editor may shift the scroll while it measures.
        const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller') as HTMLElement;
        scroller.scrollTop = (at * scroller.clientHeight) / 2;
        return false;
      },
      text,
      step,
    );
    if (found) {
      await editor.browser.pause(150);
      return;
    }
    await editor.browser.pause(250);
  }
  await editor.browser.saveScreenshot(join(shots, 'live-preview-missing-line.png'));
  throw new Error(`no line holds ${text}`);
}

/** Puts the cursor at the end of the document with real keys. */
async function cursorToEnd(): Promise<void> {
  await scrollToLine('strong text');
  await (await editor.browser.$('.cm-line*=strong text')).click();
  await editor.browser.keys(['Control', 'End']);
}

/** The text of the editor line that contains `needle` (from the page), or null. */
function lineText(needle: string): Promise<string | null> {
  return editor.browser.execute((n: string) => {
    const lines = Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-line'));
    return lines.find((line) => (line.textContent ?? '').includes(n))?.textContent ?? null;
  }, needle);
}

/** Presses the left button on the link whose text is `text` with Ctrl held, as a user opens links. */
async function ctrlClickLink(text: string): Promise<void> {
  const b = editor.browser;
  const point = await b.execute((t: string) => {
    const link = Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-md-link')).find((l) => l.textContent === t);
    if (!link) return null;
    const rect = link.getBoundingClientRect();
    return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };
  }, text);
  if (!point) throw new Error(`no link reads ${text}`);
  await b.actions([
    b.action('key').down(Key.Ctrl).pause(50).pause(50).up(Key.Ctrl),
    b.action('pointer').move(point).down().up().pause(50),
  ]);
}

/** Waits for a recorded notice that contains `part`; answers it. */
async function toastWith(part: string): Promise<string> {
  let shown: string[] = [];
  await editor.browser
    .waitUntil(
      async () => {
        shown = await toastsShown(editor);
        return shown.some((text) => text.includes(part));
      },
      { timeout: 10000 },
    )
    .catch(async () => {
      await editor.browser.saveScreenshot(join(shots, 'live-preview-notice-missing.png'));
      throw new Error(`no notice says ${part}; notices: ${JSON.stringify(shown)}`);
    });
  return shown.find((text) => text.includes(part))!;
}

/** The active document's text, as its editor holds it. */
function documentText(): Promise<string> {
  return editor.browser.execute(
    () => (window as unknown as { __marluneTest: { activeEditorView(): { state: { doc: { toString(): string } } } | null } }).__marluneTest.activeEditorView()?.state.doc.toString() ?? '',
  );
}

/** `before` with `text` inserted where `after` first differs from it (or just before, when the text repeats what precedes it). */
function withInsertion(before: string, after: string, text: string): string {
  let at = 0;
  while (at < before.length && before[at] === after[at]) at++;
  for (let p = at; p >= Math.max(0, at - text.length); p--) {
    const candidate = before.slice(0, p) + text + before.slice(p);
    if (candidate === after) return candidate;
  }
  return before.slice(0, at) + text + before.slice(at);
}

/**
 * Inserts `text` at the caret the way the web view inserts committed text: it writes the new
 * lines into the page and the editor reads them back. The read covers the blocks drawn above;
 * the text outside the insertion, blank lines after blocks included, must come back unchanged.
 */
async function insertThroughThePage(text: string): Promise<void> {
  const before = await documentText();
  await editor.browser.execute((t: string) => document.execCommand('insertText', false, t), text);
  await editor.browser.waitUntil(async () => (await documentText()) !== before, { timeout: 5000, timeoutMsg: 'the insertion was not read' });
  const after = await documentText();
  expect(after).toBe(withInsertion(before, after, text));
}

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  editor = await startEditor();
  const b = editor.browser;
  // The welcome screen's fourth action opens the sample.
  await (await b.$('.welcome__actions button:nth-child(4)')).click();
  await b.waitUntil(async () => (await lineText('Welcome to Marlune')) !== null, { timeout: 20000 });
  // The sample opens read-only; the corner button makes it editable (the cursor reveals nothing while read-only).
  await (await b.$('.doc-access')).click();
}, 120000);

afterAll(async () => {
  await editor?.close();
});

describe('live preview', () => {
  it('hides markers, styles headings and renders the sample', async () => {
    const b = editor.browser;
    expect(await b.execute(() => !!document.querySelector('.cm-line.md-heading-1'))).toBe(true);
    expect(await lineText('strong text')).not.toContain('**');
    await scrollToEnd();
    await b.waitUntil(() => b.execute(() => document.querySelectorAll('.md-codeblock-widget').length > 0), { timeout: 5000 });
    expect(await b.execute(() => !!document.querySelector('.md-table-widget table'))).toBe(true);
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-mermaid-inner svg')), { timeout: 30000, timeoutMsg: 'no diagram' });
  });

  it('shows the markers of the construct the cursor walks into, and hides them when it leaves', async () => {
    const b = editor.browser;
    await scrollToLine('strong text');
    const target = await b.$('.cm-line*=strong text');
    await target.click();
    await b.keys(['End']);
    expect(await lineText('strong text')).not.toContain('**');
    let shown = false;
    for (let i = 0; i < 80 && !shown; i++) {
      await b.keys(['ArrowLeft']);
      shown = ((await lineText('strong text')) ?? '').includes('**strong text**');
    }
    expect(shown).toBe(true);
    await b.keys(['End']);
    await b.waitUntil(async () => !((await lineText('strong text')) ?? '').includes('**'), { timeout: 5000 });
  });

  it('ticks a task box when it is clicked', async () => {
    const b = editor.browser;
    await scrollToLine('still open');
    const box = await b.execute(() => {
      const line = Array.from(document.querySelectorAll('.cm-line.md-task-item')).find((l) => l.textContent?.includes('still open')) as HTMLElement;
      const rect = line.getBoundingClientRect();
      const before = getComputedStyle(line, '::before');
      const left = rect.left + (parseFloat(before.left) || 48) + 7;
      return { x: Math.round(left), y: Math.round(rect.top + rect.height / 2), done: line.classList.contains('md-task-done') };
    });
    expect(box.done).toBe(false);
    await b.action('pointer').move({ x: box.x, y: box.y }).down().up().perform();
    await b.waitUntil(
      () =>
        b.execute(() =>
          Array.from(document.querySelectorAll('.cm-line.md-task-done')).some((l) => l.textContent?.includes('still open')),
        ),
      { timeout: 5000, timeoutMsg: 'the task was not ticked' },
    );
  });

  it('renders math with KaTeX, inline and as a block', async () => {
    const b = editor.browser;
    await scrollToEnd();
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-math-inline .katex')), { timeout: 15000 });
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-math-block .katex-display')), { timeout: 15000 });
  });

  it('typesets inline math in table cells, and shows its source while the cell is edited', async () => {
    const b = editor.browser;
    await b.execute(() => {
      const view = (window as any).__marluneTest.activeEditorView();
      const end = view.state.doc.length;
      view.dispatch({ changes: { from: end, insert: '\n\n| Formula | Note |\n| --- | --- |\n| $x^2$ | **bold** |\n\nAfter the table.\n' } });
    });
    await scrollToLine('After the table.');
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-table-widget .md-table-math .katex')), {
      timeout: 15000,
      timeoutMsg: 'no formula typeset in the table',
    });
    // A press on the formula itself, which the source replaces at once.
    const formula = await b.execute(() => {
      const rect = document.querySelector('.md-table-widget .md-table-math .katex')!.getBoundingClientRect();
      return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };
    });
    await b.actions([b.action('pointer').move(formula).down().up()]);
    await b.waitUntil(
      () => b.execute(() => (document.activeElement as HTMLElement | null)?.matches('.md-table-widget td[data-editing]') && document.activeElement?.textContent === '$x^2$'),
      { timeout: 5000, timeoutMsg: 'the pressed cell does not have the keyboard with its source' },
    );
    // Leaving by a click below the table shows the formula typeset again.
    await (await b.$('.cm-line=After the table.')).click();
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-table-widget .md-table-math .katex')), {
      timeout: 5000,
      timeoutMsg: 'the formula stays source after the cell was left',
    });
  });

  it('turns a typed fence with a language and Enter into an empty code block with the caret inside', async () => {
    const b = editor.browser;
    await cursorToEnd();
    await b.keys(['Enter', 'Enter']);
    for (const key of ['`', '`', '`', 'p', 'y']) await b.keys([key]);
    await b.waitUntil(() => b.execute(() => !!document.querySelector('.cm-tooltip-autocomplete')), {
      timeout: 5000,
      timeoutMsg: 'no language completions',
    });
    await b.keys(['Enter']);
    await b.waitUntil(
      () =>
        b.execute(() => {
          const active = document.activeElement;
          return !!active && active.localName === 'code' && !!active.closest('.md-codeblock-widget') && (active.textContent ?? '') === '';
        }),
      { timeout: 5000, timeoutMsg: 'the caret is not in an empty code block' },
    );
    await b.keys(['x', '=', '1']);
    await b.keys(['Escape']);
    await b.waitUntil(() => b.execute(() => Array.from(document.querySelectorAll('.md-codeblock-widget code')).some((c) => c.textContent === 'x=1')), {
      timeout: 5000,
    });
    await b.saveScreenshot(join(shots, 'live-preview-light.png'));
    // A change of colour theme draws the diagrams again in the new theme.
    await b.execute(() => {
      document.documentElement.setAttribute('data-theme', 'dark');
      window.dispatchEvent(new Event('pindrel-visual-theme-changed'));
    });
    await b.waitUntil(
      () => b.execute(() => !!document.querySelector('.md-mermaid-widget[data-diagram-theme="dark"] .md-mermaid-inner[data-visual-ready="true"] svg')),
      { timeout: 20000, timeoutMsg: 'the diagram was not drawn again for the dark theme' },
    );
    await b.saveScreenshot(join(shots, 'live-preview-dark.png'));
    await b.execute(() => {
      document.documentElement.setAttribute('data-theme', 'light');
      window.dispatchEvent(new Event('pindrel-visual-theme-changed'));
    });
  });

  it('edits blocks in place: undo in a code block, ArrowDown out of it, a math block re-rendered, a broken diagram told', async () => {
    const b = editor.browser;
    await cursorToEnd();
    const blocks = '\n\n```js\nlet a = 1;\n```\n\nBetween.\n\n$$\nx^2\n$$\n\n```mermaid\ngraph TD\n  A -->\n```\n\nLast line.\n';
    await insertThroughThePage(blocks);
    await scrollToLine('Between.');
    await b.waitUntil(
      () => b.execute(() => Array.from(document.querySelectorAll('.md-codeblock-widget code')).some((c) => c.textContent?.startsWith('let a'))),
      { timeout: 10000, timeoutMsg: 'no code block' },
    );
    // Type at the end of the code, then undo it from inside the block.
    // Scrolled to the middle first; the point is read once the editor has measured again.
    const code = await b.executeAsync((done: (point: { x: number; y: number }) => void) => {
      const find = () => Array.from(document.querySelectorAll('.md-codeblock-widget code')).find((c) => c.textContent?.startsWith('let a')) as HTMLElement;
      find().scrollIntoView({ block: 'center' });
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          const rect = find().getBoundingClientRect();
          done({ x: Math.round(rect.left + 20), y: Math.round(rect.top + rect.height / 2) });
        }),
      );
    });
    await b.action('pointer').move(code).down().up().perform();
    await b.keys(['End']);
    await b.keys([' ', '/', '*', 'x']);
    await b.waitUntil(async () => (await documentText()).includes('let a = 1; /*x'), {
      timeout: 5000,
      timeoutMsg: 'typing in the code block was not written back',
    }).catch(async (failure) => {
      await b.saveScreenshot(join(shots, 'live-preview-code-typing.png'));
      throw new Error(`${String(failure)}: ${JSON.stringify((await documentText()).slice(-200))}`);
    });
    await b.keys(['Control', 'z']);
    await b.keys(['Control']);
    await b.waitUntil(async () => !(await documentText()).includes('/*x'), { timeout: 5000, timeoutMsg: 'undo inside the code block did nothing' });
    expect(await b.execute(() => !!document.activeElement?.closest('.md-codeblock-widget'))).toBe(true);
    // ArrowDown on the last code line leaves the block below it.
    await b.keys(['ArrowDown']);
    await b.waitUntil(() => b.execute(() => document.activeElement?.classList.contains('cm-content') ?? false), {
      timeout: 5000,
      timeoutMsg: 'ArrowDown did not leave the code block',
    });
    // The math block: its source edited, the formula drawn again.
    await scrollToLine('Last line.');
    await (await b.$('.md-math-block .md-math-render')).click();
    await b.waitUntil(() => b.execute(() => !!document.activeElement?.closest('.md-math-block')), { timeout: 5000, timeoutMsg: 'the math source did not open' });
    await b.keys(['End', '+', 'y']);
    await b.waitUntil(
      () => b.execute(() => (document.querySelector('.md-math-block .md-math-render .katex')?.textContent ?? '').includes('+y')),
      { timeout: 5000, timeoutMsg: 'the formula was not drawn again' },
    );
    await b.keys(['Escape']);
    // A diagram Mermaid cannot read says why, in the block.
    await b.waitUntil(
      () => b.execute(() => Array.from(document.querySelectorAll('.md-mermaid-inner')).some((area) => /^Mermaid 渲染失败：.+/.test(area.textContent ?? ''))),
      { timeout: 30000, timeoutMsg: 'the broken diagram showed no error' },
    );
  });

  it('runs no script from hostile Markdown and leaves no refused scheme in any href or src', async () => {
    const b = editor.browser;
    const hostile = [
      '',
      '<img src=x onerror="window.__hostile=1">',
      '',
      '<script>window.__hostile=2</script>',
      '',
      'Inline <img src="javascript:window.__hostile=3"> and [click](javascript:window.__hostile=4) and <a href="javascript:window.__hostile=5">a</a>.',
      '',
      '![pic](javascript:window.__hostile=6)',
      '',
      '<div onmouseover="window.__hostile=7"><a href="vbscript:x">v</a><iframe src="javascript:window.__hostile=8"></iframe></div>',
      '',
    ].join('\n');
    await cursorToEnd();
    await insertThroughThePage(hostile);
    await b.keys(['Control', 'Home']);
    // Ctrl+Home scrolls to the cursor in the editor's next frame, which may come after a
    // scroll of ours: scroll to the end again on every look until the widgets there are drawn.
    await b.waitUntil(
      () =>
        b.execute(() => {
          const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller') as HTMLElement;
          scroller.scrollTop = scroller.scrollHeight;
          return document.querySelectorAll('.md-html-widget').length >= 2;
        }),
      {
        timeout: 20000,
        interval: 300,
        timeoutMsg: 'the HTML widgets at the end of the document were not drawn',
      },
    );
    await b.pause(500);
    const report = await b.execute(() => {
      const refused = /^\s*(?:javascript|vbscript|data:text)/i;
      const bad: string[] = [];
      for (const element of Array.from(document.querySelectorAll('.cm-editor *'))) {
        for (const attribute of ['href', 'src', 'data-html-href', 'xlink:href', 'action', 'formaction']) {
          const value = element.getAttribute(attribute);
          if (value !== null && refused.test(value)) bad.push(`${element.localName}[${attribute}]=${value}`);
        }
        for (const attribute of Array.from(element.attributes)) if (/^on/i.test(attribute.name)) bad.push(`${element.localName}[${attribute.name}]`);
      }
      return { ran: (window as unknown as { __hostile?: number }).__hostile ?? null, bad, scripts: document.querySelectorAll('.cm-editor script, .cm-editor iframe').length };
    });
    expect(report).toEqual({ ran: null, bad: [], scripts: 0 });
  });

  it('draws an inline formula at the size of the text around it, in headings of every level, quotes and lists', async () => {
    const b = editor.browser;
    const folder = mkdtempSync(join(tmpdir(), 'marlune-heading-math-'));
    // Each line ends in " and " followed by one formula; the formula's font is KaTeX's, 1.21 times its surroundings.
    const lines = [
      '# Hello **world** and $x^2$',
      '## Second *level* and $\\frac{a}{b}$',
      '### Third `code` and $y_1$',
      '#### Fourth ==mark== and $z^3$',
      '##### Fifth ~~gone~~ and $w$',
      '###### Sixth and $v$',
      'Paragraph with **world** and $x^2$',
      '> Quote with $x^2$ and $q$',
      '- List item with $x^2$ and $l$',
    ];
    writeFileSync(join(folder, 'heading-math.md'), `${lines.join('\n\n')}\n`);
    expect(editor.secondLaunch([join(folder, 'heading-math.md')]).status).toBe(0);
    await b.waitUntil(
      () => b.execute(() => document.querySelectorAll('.editor-panel:not([hidden]) .md-math-inline .katex').length >= 10),
      { timeout: 20000, timeoutMsg: 'the formulas were not rendered' },
    );
    for (const theme of ['light', 'dark']) {
      await b.execute((t: string) => document.documentElement.setAttribute('data-theme', t), theme);
      const drawn = await b.executeAsync((done: (rows: { line: string; ratio: number; height: number; gap: number }[]) => void) => {
        requestAnimationFrame(() => {
          const rows = Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-line')).flatMap((line) => {
            const formulas = Array.from(line.querySelectorAll('.md-math-inline'));
            const formula = formulas[formulas.length - 1];
            if (!formula) return [];
            // The text just before the formula: the last text node ahead of it in the line.
            const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
            let before: Text | null = null;
            while (walker.nextNode()) {
              const node = walker.currentNode as Text;
              if (formula.contains(node)) break;
              if (node.data.trim()) before = node;
            }
            if (!before) return [];
            const range = document.createRange();
            range.selectNodeContents(before);
            const text = range.getBoundingClientRect();
            const katex = formula.querySelector('.katex')!;
            const box = katex.getBoundingClientRect();
            const size = (element: Element) => parseFloat(getComputedStyle(element).fontSize);
            return [
              {
                line: (line.textContent ?? '').slice(0, 20),
                ratio: Math.round((size(katex) / size(before.parentElement!)) * 100) / 100,
                height: Math.round((box.height / text.height) * 100) / 100,
                gap: Math.round(box.left - text.right),
              },
            ];
          });
          done(rows);
        });
      });
      expect(drawn.length).toBe(lines.length);
      // KaTeX draws at 1.21 times its surroundings, never shorter than the text beside it and
      // never over the word before it.
      expect(drawn.filter((row) => Math.abs(row.ratio - 1.21) > 0.02 || row.height < 0.8 || row.gap < 0)).toEqual([]);
      await b.saveScreenshot(join(shots, `live-preview-heading-math-${theme}.png`));
    }
    await b.execute(() => document.documentElement.setAttribute('data-theme', 'light'));
  });

  it('renders a details element apart over blocks as one, opens a linked note at the heading its fragment names, and says when a linked note is missing', async () => {
    const b = editor.browser;
    const folder = mkdtempSync(join(tmpdir(), 'marlune-links-'));
    const filler = Array.from({ length: 120 }, (_, i) => `Paragraph ${i} of filler text.`).join('\n\n');
    writeFileSync(join(folder, 'other.md'), `# Other\n\n${filler}\n\n## Intro\n\nYou are at the intro.\n`);
    writeFileSync(
      join(folder, 'a.md'),
      '# A\n\nSee [the intro](other.md#intro) and [nowhere](gone.md#x).\n\n<details>\n<summary>More</summary>\n\nBody with **bold**.\n\n</details>\n',
    );
    expect(editor.secondLaunch([join(folder, 'a.md')]).status).toBe(0);
    await b.waitUntil(() => b.execute(() => !!Array.from(document.querySelectorAll('.cm-md-link')).find((l) => l.textContent === 'the intro')), {
      timeout: 15000,
      timeoutMsg: 'a.md did not open in preview',
    });
    // A details element whose parts are apart is one block, its Markdown body rendered once
    // it is opened by a click on its summary.
    expect(await b.execute(() => document.querySelectorAll('.editor-panel:not([hidden]) .md-html-widget').length)).toBe(1);
    await (await b.$('.editor-panel:not([hidden]) .md-html-preview details summary')).click();
    await b.waitUntil(() => b.execute(() => document.querySelector('.editor-panel:not([hidden]) .md-html-preview details strong')?.textContent === 'bold'), {
      timeout: 15000,
      timeoutMsg: 'the Markdown inside the details element was not rendered',
    });
    expect(await b.execute(() => (document.querySelector('.editor-panel:not([hidden]) .md-html-preview details') as HTMLDetailsElement).open)).toBe(true);
    await b.saveScreenshot(join(shots, 'live-preview-details.png'));
    await ctrlClickLink('the intro');
    await b.waitUntil(
      () =>
        b.execute(() => {
          const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller') as HTMLElement | null;
          const heading = Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-line.md-heading-2')).find((l) =>
            l.textContent?.includes('Intro'),
          );
          if (!scroller || !heading) return false;
          const box = heading.getBoundingClientRect();
          const view = scroller.getBoundingClientRect();
          const caretLine = window.getSelection()?.focusNode?.parentElement?.closest('.cm-line');
          return box.top >= view.top && box.bottom <= view.bottom && caretLine === heading;
        }),
      { timeout: 15000, timeoutMsg: 'other.md did not open at its Intro heading' },
    );
    expect(await b.execute(() => document.querySelector('.doc-tab--active')?.textContent ?? '')).toContain('other.md');
    // Back to a.md: its second link names a note that is not there.
    await (await b.$('.doc-tab*=a.md')).click();
    await recordToasts(editor);
    await b.waitUntil(() => b.execute(() => !!Array.from(document.querySelectorAll('.editor-panel:not([hidden]) .cm-md-link')).find((l) => l.textContent === 'nowhere')), {
      timeout: 10000,
    });
    await ctrlClickLink('nowhere');
    // The interface speaks the test desktop's language (Chinese).
    expect(await toastWith(join(folder, 'gone.md'))).toBe(`找不到链接的文档：${join(folder, 'gone.md')}`);
  });
});
