// @vitest-environment happy-dom
import { afterEach, describe, expect, test } from 'vitest';

import { EditorState, StateField } from '@codemirror/state';
import { Decoration, EditorView, type DecorationSet } from '@codemirror/view';

import { loadKatex } from '../livePreview/mathRender';
import { selectedCellsText } from './cellSelection';
import { focusCell, runToolbarAction, TableBlockWidget } from './tableBlock';
import type { ToolbarAction } from './tableToolbar';

const views: EditorView[] = [];
afterEach(() => views.splice(0).forEach((view) => (view.destroy(), view.dom.remove())));

const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(null)));

/** The lines starting with a pipe, drawn as a table block as the live preview draws them. */
function tableDecorations(state: EditorState): DecorationSet {
  const lines = Array.from({ length: state.doc.lines }, (_, i) => state.doc.line(i + 1)).filter((line) => line.text.startsWith('|'));
  if (!lines.length) return Decoration.none;
  const from = lines[0].from;
  const to = lines[lines.length - 1].to;
  const widget = new TableBlockWidget(from, to, state.sliceDoc(from, to), null, (key) => key, () => {});
  return Decoration.set([Decoration.replace({ widget, block: true }).range(from, to)]);
}

async function tableBlock(text: string) {
  const field = StateField.define<DecorationSet>({
    create: tableDecorations,
    update: (value, tr) => (tr.docChanged ? tableDecorations(tr.state) : value),
    provide: (f) => EditorView.decorations.from(f),
  });
  const host = document.body.appendChild(document.createElement('div'));
  const view = new EditorView({ state: EditorState.create({ doc: text, extensions: field }), parent: host });
  views.push(view);
  const block = host.querySelector<HTMLElement>('.md-table-widget');
  if (!block) throw new Error(`no table block in ${host.innerHTML}`);
  return { view, host, block };
}

const cell = (block: HTMLElement, row: number, col: number) => block.querySelectorAll('tr')[row].children[col] as HTMLElement;

/** Types `text` as the whole content of a focused cell. */
function retype(target: HTMLElement, text: string): void {
  target.textContent = text;
  target.dispatchEvent(new Event('input', { bubbles: true }));
}

const TABLE = '| h1 | h2 |\n| :--- | --- |\n| a | b |';

describe('editing table cells in the preview', () => {
  test.each([
    ['a plain edit normalises the table', 1, 1, 'x', 'Before\n\n| h1 | h2 |\n| --- | --- |\n| a | x |\n\nAfter'],
    ['a pipe is escaped', 0, 0, 'p|q', 'Before\n\n| p\\|q | h2 |\n| --- | --- |\n| a | b |\n\nAfter'],
    ['a line break is written as <br>', 1, 0, 'one\ntwo', 'Before\n\n| h1 | h2 |\n| --- | --- |\n| one<br>two | b |\n\nAfter'],
  ])('%s', async (_name, row, col, typed, expected) => {
    const { view, block } = await tableBlock(`Before\n\n${TABLE}\n\nAfter`);
    focusCell(block, { row, col }, true);
    retype(cell(block, row, col), typed);
    await frame();
    await frame();
    expect(view.state.doc.toString()).toBe(expected);
  });

  test('a cell shows its line breaks again when edited, and its rendering when left', async () => {
    const { block } = await tableBlock('| a<br>**b** | c |\n| --- | --- |');
    expect(cell(block, 0, 0).innerHTML).toBe('a<br><strong>b</strong>');
    focusCell(block, { row: 0, col: 0 }, true);
    expect(cell(block, 0, 0).textContent).toBe('a\n**b**');
    cell(block, 0, 1).focus();
    expect(cell(block, 0, 0).innerHTML).toBe('a<br><strong>b</strong>');
  });

  test('inline formulas in cells are typeset; code spans and prices are not, and copying gives the source', async () => {
    await loadKatex();
    const { block } = await tableBlock('| $x^2$ **b** | `$c$` | costs $5 and $6 |\n| --- | --- | --- |');
    const [math, code, prices] = [0, 1, 2].map((col) => cell(block, 0, col));
    expect(math.querySelector('.md-table-math .katex')).not.toBeNull();
    expect(math.querySelector('strong')?.textContent).toBe('b');
    expect(code.querySelector('.katex')).toBeNull();
    expect(code.querySelector('code')?.textContent).toBe('$c$');
    expect(prices.querySelector('.katex')).toBeNull();
    expect(prices.textContent).toBe('costs $5 and $6');
    math.classList.add('md-table-cell-selected');
    expect(selectedCellsText(block)).toBe('$x^2$ b');
    focusCell(block, { row: 0, col: 0 }, true);
    expect(math.textContent).toBe('$x^2$ **b**');
  });

  test.each<[string, string, ToolbarAction, [number, number] | null, string]>([
    ['row below a body cell', TABLE, 'rowBelow', [1, 0], '| h1 | h2 |\n| --- | --- |\n| a | b |\n|  |  |'],
    ['row above the header moves it into the body', TABLE, 'rowAbove', [0, 1], '|  |  |\n| --- | --- |\n| h1 | h2 |\n| a | b |'],
    ['delete the header row of a one-row body', TABLE, 'rowDelete', [0, 0], '| a | b |\n| --- | --- |'],
    ['delete the only row left does nothing', '| a | b |\n| --- | --- |', 'rowDelete', [0, 0], '| a | b |\n| --- | --- |'],
    ['delete the only column does nothing', '| a |\n| --- |\n| b |', 'colDelete', [1, 0], '| a |\n| --- |\n| b |'],
    ['column right of the focused cell', TABLE, 'colRight', [1, 0], '| h1 |  | h2 |\n| --- | --- | --- |\n| a |  | b |'],
    ['right-align without selected cells aligns every column', TABLE, 'alignRight', [1, 1], '| h1 | h2 |\n| ---: | ---: |\n| a | b |'],
    ['without a focused cell the operation acts at the first cell', TABLE, 'colDelete', null, '| h2 |\n| --- |\n| b |'],
  ])('toolbar: %s', async (_name, text, action, at, expected) => {
    const { view, block } = await tableBlock(text);
    if (at) focusCell(block, { row: at[0], col: at[1] }, false);
    runToolbarAction(view, block, action);
    expect(view.state.doc.toString()).toBe(expected);
  });

  test('aligning selected cells writes their own alignment marker', async () => {
    const { view, block } = await tableBlock(TABLE);
    cell(block, 0, 1).classList.add('md-table-cell-selected');
    cell(block, 1, 1).classList.add('md-table-cell-selected');
    runToolbarAction(view, block, 'alignCenter');
    expect(view.state.doc.toString()).toBe(
      '| h1 | <!--marlune-align:center-->h2 |\n| --- | --- |\n| a | <!--marlune-align:center-->b |',
    );
    expect(cell(view.dom.querySelector('.md-table-widget')!, 1, 1).style.textAlign).toBe('center');
  });

  test('the focus goes back to the operated cell once the table is rebuilt', async () => {
    const { view, host, block } = await tableBlock(TABLE);
    focusCell(block, { row: 1, col: 1 }, false);
    runToolbarAction(view, block, 'rowBelow');
    await frame();
    await frame();
    const now = host.querySelector<HTMLElement>('.md-table-widget')!;
    expect(document.activeElement).toBe(cell(now, 2, 1));
  });

  test.each([
    ['Tab', false, [0, 1], [0, 2]],
    ['Tab', false, [0, 2], [1, 0]],
    ['Tab', true, [1, 0], [0, 2]],
    ['ArrowDown', false, [0, 1], [1, 1]],
    ['ArrowUp', false, [1, 2], [0, 2]],
  ])('%s (shift %s) from %j goes to %j', async (key, shiftKey, [row, col], [toRow, toCol]) => {
    const { block } = await tableBlock('| a | b | c |\n| --- | --- | --- |\n| d | e | f |');
    focusCell(block, { row, col }, false);
    cell(block, row, col).dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }));
    expect(document.activeElement).toBe(cell(block, toRow, toCol));
  });

  test('Tab writes the edited cell before moving on', async () => {
    const { view, block } = await tableBlock(TABLE);
    focusCell(block, { row: 0, col: 0 }, false);
    retype(cell(block, 0, 0), 'H');
    cell(block, 0, 0).dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true }));
    expect(view.state.doc.toString()).toBe('| H | h2 |\n| --- | --- |\n| a | b |');
  });

  test.each([
    ['ArrowDown below the last row leaves after the table', 'ArrowDown', [1, 0], 'x\n\n| a |\n| --- |\n| b |\n|y'],
    ['ArrowUp above the header leaves at the end of the line above', 'ArrowUp', [0, 0], 'x\n|\n| a |\n| --- |\n| b |\ny'],
  ])('%s', async (_name, key, [row, col], expected) => {
    const { view, block } = await tableBlock('x\n\n| a |\n| --- |\n| b |\ny');
    focusCell(block, { row, col }, false);
    cell(block, row, col).dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    const head = view.state.selection.main.head;
    const doc = view.state.doc.toString();
    expect(doc.slice(0, head) + '|' + doc.slice(head)).toBe(expected);
  });

  test('selected cells copy as tab-separated rows of their displayed text', async () => {
    const { block } = await tableBlock('| **a** | b | c |\n| --- | --- | --- |\n| d | `e` | f |');
    for (const [row, col] of [[0, 0], [0, 1], [1, 0], [1, 1]]) cell(block, row, col).classList.add('md-table-cell-selected');
    expect(selectedCellsText(block)).toBe('a\tb\nd\te');
    for (const each of block.querySelectorAll('.md-table-cell-selected')) each.classList.remove('md-table-cell-selected');
    expect(selectedCellsText(block)).toBeNull();
  });
});
