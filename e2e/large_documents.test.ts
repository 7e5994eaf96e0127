/**
 * Large documents in the real program, with real mouse and keys: a paragraph of megabytes
 * on a single line takes the caret where it is clicked and the typing there, Page Down
 * held in a long document stops scrolling when the key is let go, and lines the page inserts
 * in the middle of a long document leave the rest of it as it was.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { holdKey, recordScrolling, settledScrolling } from './heldKeys';
import { type Editor, startEditor, TestHome } from './harness';

/**
 * One line of numbered words ("w0 w1 w2 …"), at least `bytes` long, so that every stretch
 * of it is unique; like prose, some words are links and some are emphasised.
 */
function numberedLine(bytes: number): string {
  const words: string[] = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const word = i % 4 === 3 ? `[w${i}](#w${i})` : i % 9 === 5 ? `*w${i}*` : `w${i}`;
    words.push(word);
    size += word.length + 1;
  }
  return `${words.join(' ')}\n`;
}

/** Short paragraphs, at least `bytes` in all. */
function paragraphs(bytes: number): string {
  const out: string[] = [];
  for (let i = 0, size = 0; size < bytes; i++) {
    const paragraph = `Paragraph ${i} has a few plain words and **some** that are *marked*.`;
    out.push(paragraph);
    size += paragraph.length + 2;
  }
  return out.join('\n\n');
}

declare global {
  interface Window {
    __caretInLine?: () => { text: string; at: number } | null;
  }
}

let home: TestHome;
let dir: string;
let e: Editor;

/** Waits until the active tab shows `text`, then switches it from read-only preview to editing. */
async function openForEditing(text: string): Promise<void> {
  await e.browser.waitUntil(
    () =>
      e.browser.execute(
        (t: string) => document.querySelector('.editor-panel:not([hidden]) .cm-content')?.textContent?.includes(t) ?? false,
        text,
      ),
    { timeout: 120000, timeoutMsg: `"${text}" did not show` },
  );
  const access = await e.browser.$('.doc-access');
  const before = await access.getText();
  await access.click();
  await e.browser.waitUntil(async () => (await access.getText()) !== before, { timeout: 30000 });
}

beforeAll(async () => {
  home = new TestHome();
  dir = join(home.root, 'docs');
  mkdirSync(dir);
  const line = join(dir, 'line.md');
  writeFileSync(line, numberedLine(5 * 1024 * 1024));
  e = await startEditor({ home, args: [line] });
  await openForEditing('w0 w1 w2');
}, 300000);

afterAll(async () => {
  await e?.close();
  home?.dispose();
});

describe('large documents', () => {
  it('puts the caret where a line of 5 MB is clicked, and types there', async () => {
    // The middle of the line, in the middle of the view.
    const point = await e.browser.execute(() => {
      const scroller = document.querySelector<HTMLElement>('.editor-panel:not([hidden]) .cm-scroller')!;
      scroller.scrollTop = scroller.scrollHeight / 2;
      const box = scroller.getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    });
    // Once the words there are drawn, the click goes to the middle of the letter under
    // that point (not onto the border between two rows of the wrapped line).
    const target = await e.browser.waitUntil(
      () =>
        e.browser.execute(({ x, y }) => {
          const range = document.caretRangeFromPoint(x, y);
          const node = range?.startContainer;
          if (!range || node?.nodeType !== Node.TEXT_NODE || !node.parentElement?.closest('.cm-line')) return false;
          const letter = document.createRange();
          letter.setStart(node, range.startOffset);
          letter.setEnd(node, Math.min((node as Text).length, range.startOffset + 1));
          const box = letter.getBoundingClientRect();
          return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
        }, point),
      { timeout: 30000, timeoutMsg: 'the middle of the line was not drawn' },
    );
    if (!target) throw new Error('nothing to click');
    await e.browser.action('pointer').move({ ...target, origin: 'viewport' }).down().up().perform();
    await e.browser.execute(() => {
      // The drawn text of the line that holds the caret, and the caret's place in it.
      window.__caretInLine = () => {
        const selection = document.getSelection();
        const line = selection?.anchorNode?.parentElement?.closest('.cm-line');
        if (!selection?.isCollapsed || !line) return null;
        const before = document.createRange();
        before.setStart(line, 0);
        before.setEnd(selection.anchorNode!, selection.anchorOffset);
        return { text: line.textContent ?? '', at: before.toString().length };
      };
    });

    // The caret is where the page puts a caret for that point, and is drawn there.
    const context = await e.browser.waitUntil(
      () =>
        e.browser.execute(({ x, y }) => {
          const selection = document.getSelection();
          const expected = document.caretRangeFromPoint(x, y);
          const cursor = document.querySelector('.editor-panel:not([hidden]) .cm-cursor')?.getBoundingClientRect();
          if (!selection?.isCollapsed || !expected || !cursor || selection.anchorNode !== expected.startContainer) return false;
          if (Math.abs(selection.anchorOffset - expected.startOffset) > 1) return false;
          if (cursor.top > y || cursor.bottom < y || Math.abs(cursor.left - x) > 12) return false;
          const caret = window.__caretInLine?.();
          if (!caret) return false;
          const { text, at } = caret;
          return { before: text.slice(Math.max(0, at - 12), at), after: text.slice(at, at + 12) };
        }, target),
      { timeout: 30000, timeoutMsg: 'the caret did not land at the click' },
    );
    if (!context) throw new Error('no caret');
    expect(context.before.length + context.after.length).toBe(24);

    await e.browser.keys('Q');
    await e.browser.waitUntil(
      () =>
        e.browser.execute(({ before, after }) => {
          const caret = window.__caretInLine?.();
          if (!caret) return false;
          const { text, at } = caret;
          return text.slice(at - before.length - 1, at) === `${before}Q` && text.slice(at, at + after.length) === after;
        }, context),
      { timeout: 30000, timeoutMsg: 'the typed letter did not appear at the caret' },
    );
  });

  it('stops scrolling when a held Page Down is let go in a document of 1 MB', async () => {
    const big = join(dir, 'big.md');
    writeFileSync(big, paragraphs(1024 * 1024));
    expect(e.secondLaunch([big]).status).toBe(0);
    await openForEditing('Paragraph 0 has');
    await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();

    await recordScrolling(e);
    await holdKey('Page_Down', 2500);
    const record = await settledScrolling(e, 60000);

    // The key moved the view page by page (more than one), and once the page saw the release
    // the view moved at most the one page in flight: repeats that could not be drawn in time
    // were dropped, not queued behind the release. How soon the release arrives depends on
    // the machine's speed, which the Page Down benchmark measures.
    const last = record.scrolls.at(-1);
    expect(last?.top ?? 0).toBeGreaterThan(1.5 * record.clientHeight);
    const atRelease = record.scrolls.filter((s) => s.at <= record.keyupAt!).at(-1)?.top ?? 0;
    expect(last!.top - atRelease).toBeLessThanOrEqual(record.clientHeight * 1.05);
    // Nor did every repeat move a page: those arriving before the next frame were dropped.
    expect(last!.top / record.clientHeight).toBeLessThan(record.keydowns / 2);
  });

  it('keeps every other line of a 1 MB document in source mode when the page inserts lines in its middle', async () => {
    // The page writes the lines of a committed multi-line text itself, and the editor reads
    // the whole document back, through the stretches above and below the view that it does
    // not draw: the breaks at their edges must come back too.
    const mode = () => e.browser.execute(() => document.querySelector('.statusbar__mode')?.textContent ?? '');
    const preview = await mode();
    await e.browser.keys(['Control', '/']);
    await e.browser.waitUntil(async () => (await mode()) !== preview, { timeout: 10000, timeoutMsg: 'no source mode' });
    const line = await e.browser.$('.cm-line*=Paragraph');
    await line.click();
    await e.browser.keys(['End']);
    const inserted = '\n\nX\n';
    const result = await e.browser.executeAsync((text: string, done: (r: unknown) => void) => {
      const view = (window as any).__marluneTest.activeEditorView();
      const before: string = view.state.doc.toString();
      const at: number = view.state.selection.main.head;
      const undrawnAround = view.viewport.from > 0 && view.viewport.to < before.length;
      document.execCommand('insertText', false, text);
      const check = () => {
        const after: string = view.state.doc.toString();
        if (after === before) return setTimeout(check, 50);
        const expected = before.slice(0, at) + text + before.slice(at);
        let differs = 0;
        while (differs < after.length && after[differs] === expected[differs]) differs++;
        done({ same: after === expected, around: after.slice(Math.max(0, differs - 40), differs + 40), undrawnAround });
      };
      check();
    }, inserted);
    expect(result).toEqual({ same: true, undrawnAround: true, around: expect.any(String) });
  });
});
