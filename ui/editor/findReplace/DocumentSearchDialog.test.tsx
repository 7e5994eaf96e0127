// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { EditorState } from '@codemirror/state';

import { t } from '../../locales';
import { keptLineBreaks, lineBreaksOf } from '../lineBreaks';
import { replacedFileText } from '../textReplacement';
import type { DocumentRange } from '../searchPreview';
import { DocumentSearchDialog, type DocumentSearchDialogProps } from './DocumentSearchDialog';
import { type MatchBatch, type SearchJob, streamMatches, type TextReplacement } from './documentSearch';
import { SEARCH_DEBOUNCE_MS } from './searchRunner';

/**
 * A worker that answers in the next microtask, as the real one does later: the first page,
 * then the rest. A held one answers only when told to, one batch a match after the first page.
 */
class FakeWorker {
  static started = 0;
  static latest: FakeWorker | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: (() => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  private readonly batches: MatchBatch[] = [];
  constructor(
    private readonly broken = false,
    private readonly held = false,
  ) {
    FakeWorker.started++;
    FakeWorker.latest = this;
  }
  private job: SearchJob | null = null;
  private text = '';
  postMessage(data: SearchJob | string) {
    if (typeof data !== 'string') {
      this.job = data;
      return;
    }
    this.text += data;
    if (!this.job || this.text.length < this.job.length) return;
    const intervalMs = this.held ? 0 : Infinity;
    streamMatches({ ...this.job, text: this.text }, (batch) => this.batches.push(batch), { first: this.job.firstBatch, intervalMs, now: () => 0 });
    if (!this.held) queueMicrotask(() => this.deliver(this.batches.length));
  }
  /** Hands the next `count` batches to the page. */
  deliver(count: number) {
    if (this.terminated) return;
    if (this.broken) return this.onerror?.();
    for (const batch of this.batches.splice(0, count)) this.onmessage?.({ data: batch } as MessageEvent);
  }
  terminate() {
    this.terminated = true;
  }
}

let root: HTMLElement;
beforeEach(() => {
  vi.useFakeTimers();
  FakeWorker.started = 0;
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.useRealTimers();
});

interface Shown {
  props: DocumentSearchDialogProps;
  previews: (DocumentRange | null)[];
  replaced: [string, number][];
  closed: () => number;
}

function show(text: string, overrides: Partial<DocumentSearchDialogProps> = {}): Shown {
  const previews: (DocumentRange | null)[] = [];
  const replaced: [string, number][] = [];
  let closes = 0;
  const props: DocumentSearchDialogProps = {
    text,
    editable: true,
    initialQuery: '',
    replace: true,
    onPreview: (range) => previews.push(range),
    onReplaceContent: (next, line) => replaced.push([next.text, line]),
    onClose: () => closes++,
    startWorker: () => new FakeWorker() as unknown as Worker,
    ...overrides,
  };
  act(() => render(<DocumentSearchDialog {...props} />, root));
  return { props, previews, replaced, closed: () => closes };
}

async function settle() {
  await act(async () => {
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
    await Promise.resolve();
    await Promise.resolve();
  });
}

const $ = (selector: string) => root.querySelector(selector) as HTMLElement;
const status = () => $('.document-search__status').textContent;
const message = () => $('.document-search__message')?.textContent ?? null;
const items = () => Array.from(root.querySelectorAll('.document-search__item')).map((item) => item.textContent);
const activeItem = () => $('.document-search__item--active')?.textContent ?? null;
function type(selector: string, value: string) {
  const field = $(selector) as HTMLInputElement;
  act(() => {
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
function click(element: Element) {
  act(() => {
    element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  });
}
function press(key: string, target: Element = $('.document-search__query')) {
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
}
const button = (label: string) => Array.from(root.querySelectorAll('button')).find((b) => b.textContent === label)!;

describe('the find dialog', () => {
  test('hint, searching, count and a list with line and marked match', async () => {
    show('one\ntwo one');
    expect(message()).toBe(t('documentSearch.hint'));
    type('.document-search__query', 'one');
    expect(status()).toBe(t('globalSearch.searching'));
    expect(items()).toEqual([]);
    await settle();
    expect(status()).toBe(t('documentSearch.count', { n: 2 }));
    expect(items()).toEqual([`${t('status.line', { n: 1 })}one`, `${t('status.line', { n: 2 })}two one`]);
    expect($('.global-search-mark').textContent).toBe('one');
  });

  test('the active match is previewed, moves with the arrows and is chosen with Enter', async () => {
    const shown = show('a\nb a\nc a', { initialQuery: 'a' });
    await settle();
    expect(shown.previews.at(-1)).toEqual({ from: 0, to: 1 });
    press('ArrowDown');
    press('ArrowDown');
    press('ArrowDown');
    expect(shown.previews.at(-1)).toEqual({ from: 8, to: 9 });
    press('ArrowUp');
    expect(activeItem()).toContain('b a');
    press('Enter', $('.document-search__replacement'));
    expect(shown.previews.at(-1)).toEqual({ from: 4, to: 5 });
    expect(shown.closed()).toBe(1);
    expect(shown.replaced).toEqual([]);
  });

  test('an invalid regular expression shows its message and runs no search', async () => {
    show('a(b');
    click($('input[name="regex"]'));
    type('.document-search__query', '(');
    await settle();
    expect(message()).toBe(t('globalSearch.invalidRegex'));
    expect(FakeWorker.started).toBe(0);
  });

  test('a broken worker marks the search failed', async () => {
    show('abc', { initialQuery: 'b', startWorker: () => new FakeWorker(true) as unknown as Worker });
    await settle();
    expect(message()).toBe(t('documentSearch.failed'));
  });

  test('typing within the pause starts one search only', async () => {
    show('abc');
    type('.document-search__query', 'a');
    type('.document-search__query', 'ab');
    type('.document-search__query', 'abc');
    await settle();
    expect(FakeWorker.started).toBe(1);
    expect(status()).toBe(t('documentSearch.count', { n: 1 }));
  });

  test('250 matches page by 100 and Next page activates the first of the next page', async () => {
    const shown = show('x\n'.repeat(250), { initialQuery: 'x' });
    await settle();
    expect($('.search-pages__range').textContent).toBe('1–100 / 250');
    expect(items()).toHaveLength(100);
    click(button(t('search.nextPage')));
    expect($('.search-pages__range').textContent).toBe('101–200 / 250');
    expect(shown.previews.at(-1)).toEqual({ from: 200, to: 201 });
    click(button(t('search.nextPage')));
    expect($('.search-pages__range').textContent).toBe('201–250 / 250');
    expect(items()).toHaveLength(50);
    expect(button(t('search.nextPage')).disabled).toBe(true);
  });

  test('the first page lists while the rest is counted; the count and the pager come at the end', async () => {
    const shown = show('x\n'.repeat(250), { initialQuery: 'x', startWorker: () => new FakeWorker(false, true) as unknown as Worker });
    await settle();
    expect(status()).toBe(t('globalSearch.searching'));
    expect(items()).toEqual([]);
    act(() => FakeWorker.latest!.deliver(1));
    expect(items()).toHaveLength(100);
    expect(status()).toBe(t('globalSearch.searching'));
    expect($('.search-pages__range')).toBeNull();
    expect(shown.previews.at(-1)).toEqual({ from: 0, to: 1 });
    const previews = shown.previews.length;
    press('ArrowDown');
    act(() => FakeWorker.latest!.deliver(100));
    expect(status()).toBe(t('globalSearch.searching'));
    act(() => FakeWorker.latest!.deliver(Infinity));
    expect(status()).toBe(t('documentSearch.count', { n: 250 }));
    expect($('.search-pages__range').textContent).toBe('1–100 / 250');
    // The growing list asked the editor for nothing more: only the arrow moved the preview.
    expect(shown.previews.slice(previews)).toEqual([{ from: 2, to: 3 }]);
  });

  test('no matches is said only when the search has ended', async () => {
    show('abc', { initialQuery: 'z', startWorker: () => new FakeWorker(false, true) as unknown as Worker });
    await settle();
    expect(status()).toBe(t('globalSearch.searching'));
    expect(message()).toBeNull();
    act(() => FakeWorker.latest!.deliver(1));
    expect(message()).toBe(t('globalSearch.noResults'));
  });

  test('Replace replaces the active match; Replace all inserts a dollar and a digit literally', async () => {
    const shown = show('cat\ncat cat', { initialQuery: 'cat' });
    await settle();
    press('ArrowDown');
    type('.document-search__replacement', '$1');
    click(button(t('documentSearch.replace')));
    expect(shown.replaced).toEqual([['cat\n$1 cat', 2]]);
    click(button(t('documentSearch.replaceAll')));
    expect(shown.replaced[1]).toEqual(['$1\n$1 $1', 1]);
  });

  test('after a replacement the first remaining match becomes active', async () => {
    const shown = show('a a a', { initialQuery: 'a' });
    await settle();
    press('ArrowDown');
    press('ArrowDown');
    act(() => render(<DocumentSearchDialog {...shown.props} text="a a b" />, root));
    expect(shown.previews.at(-1)).toBeNull();
    await settle();
    expect(shown.previews.at(-1)).toEqual({ from: 0, to: 1 });
  });

  test('a read-only document lists matches but offers no replacement', async () => {
    const shown = show('a a', { initialQuery: 'a', editable: false });
    await settle();
    expect(items()).toHaveLength(2);
    expect($('.document-search__note').textContent).not.toBe('');
    expect(($('.document-search__replacement') as HTMLInputElement).disabled).toBe(true);
    expect(button(t('documentSearch.replaceAll')).disabled).toBe(true);
    click(button(t('documentSearch.replaceAll')));
    expect(shown.replaced).toEqual([]);
  });

  test('match case narrows the list and closing clears the preview', async () => {
    const shown = show('A a', { initialQuery: 'a' });
    await settle();
    expect(items()).toHaveLength(2);
    click($('input[name="match-case"]'));
    await settle();
    expect(items()).toHaveLength(1);
    press('Escape');
    expect(shown.closed()).toBe(1);
    act(() => render(null, root));
    expect(shown.previews.at(-1)).toBeNull();
  });

  // Each row: the file's text, the query (regular expression or not), the text each match
  // selects in the editor, and the file after Replace all with "X".
  test.each([
    ['LF', 'one\ntwo word\nword\n', 'word', false, ['word', 'word'], 'one\ntwo X\nX\n'],
    ['CR LF', 'one\r\ntwo\r\nsay word, word\r\n', 'word', false, ['word', 'word'], 'one\r\ntwo\r\nsay X, X\r\n'],
    ['mixed', 'a\r\nb\nword\rc word\r\n', 'word', false, ['word', 'word'], 'a\r\nb\nX\rc X\r\n'],
    ['a match right after a break', 'x\r\nword\r\nword', 'word', false, ['word', 'word'], 'x\r\nX\r\nX'],
    ['a pattern across a break', 'plot\r\nfoo\r\ntwo\r\n', '\\n?two', true, ['two'], 'plot\r\nfooX\r\n'],
    ['CR', 'one\rword\rand word\r', 'word', false, ['word', 'word'], 'one\rX\rand X\r'],
  ])('%s: each match selects its text in the editor, and Replace all keeps the line breaks', async (_name, file, query, regex, selected, replacedFile) => {
    const state = EditorState.create({ doc: file, extensions: keptLineBreaks(lineBreaksOf(file)) });
    const replacements: TextReplacement[] = [];
    const shown = show(file, { initialQuery: query, onReplaceContent: (replacement) => replacements.push(replacement) });
    if (regex) click($('input[name="regex"]'));
    await settle();
    const texts: string[] = [];
    for (let i = 0; i < selected.length; i++) {
      const range = shown.previews.at(-1)!;
      texts.push(state.sliceDoc(range.from, range.to));
      press('ArrowDown');
    }
    expect(texts).toEqual(selected);
    type('.document-search__replacement', 'X');
    click(button(t('documentSearch.replaceAll')));
    expect(replacements).toHaveLength(1);
    expect(replacedFileText(file, replacements[0])).toBe(replacedFile);
  });
});
