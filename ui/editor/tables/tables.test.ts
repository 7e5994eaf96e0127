import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState, type TransactionSpec } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { columnAt, deleteTable, insertTableText, tableOperation } from './tableCommands';
import { tableSafeSelection } from './tableCursorFilter';
import { moveToCell } from './tableKeys';
import { applyTableOperation, emptyTable, formatTable, parseTable, splitCells, type TableOperation } from './tableModel';

/** Runs a command on a document whose cursor is "^" (tables are full of "|"); the result marked the same way. */
function run(marked: string, command: (state: EditorState) => TransactionSpec | null): string {
  const cursor = marked.indexOf('^');
  const state = EditorState.create({
    doc: marked.replace('^', ''),
    selection: { anchor: cursor },
    extensions: markdown({ base: markdownLanguage }),
  });
  const spec = command(state);
  if (!spec) return marked;
  const next = state.update(spec).state;
  const head = next.selection.main.head;
  return next.doc.sliceString(0, head) + '^' + next.doc.sliceString(head);
}

describe('the table model', () => {
  test('parsing: escaped pipes, alignments, padding', () => {
    expect(parseTable('| a | b \\| c |\n| :-: | --: |\n| 1 |\n\n')).toEqual({
      header: ['a', 'b | c'],
      rows: [['1', '']],
      aligns: ['center', 'right'],
    });
    expect(parseTable('a | b\nc | d')).toEqual({ header: ['a', 'b'], rows: [['c', 'd']], aligns: ['left', 'left'] });
    expect(parseTable('| only |')).toEqual({ header: [], rows: [], aligns: [] });
    expect(splitCells('  |x|\\|y|  ')).toEqual(['x', '|y']);
  });

  test('formatting normalises the table', () => {
    expect(formatTable({ header: ['a|b', 'c'], rows: [['line\nbreak']], aligns: ['left', 'center'] })).toBe(
      '| a\\|b | c |\n| --- | :---: |\n| line<br>break |  |',
    );
    expect(formatTable(parseTable('|x|y|\n|:--|--:|'))).toBe('| x | y |\n| --- | ---: |');
    expect(formatTable(emptyTable(3, 2))).toBe('|  |  |\n| --- | --- |\n|  |  |\n|  |  |');
    expect(formatTable({ header: [], rows: [['a']], aligns: [] })).toBe('|  |\n| --- |\n| a |');
  });

  const model = () => parseTable('| h1 | h2 |\n| --- | --- |\n| a | b |\n| c | d |');
  test.each<[TableOperation, number, number, string | null, [number, number] | null]>([
    ['rowAbove', 0, 1, '|  |  |\n| --- | --- |\n| h1 | h2 |\n| a | b |\n| c | d |', [0, 1]],
    ['rowAbove', 2, 0, '| h1 | h2 |\n| --- | --- |\n| a | b |\n|  |  |\n| c | d |', [2, 0]],
    ['rowBelow', 0, 0, '| h1 | h2 |\n| --- | --- |\n|  |  |\n| a | b |\n| c | d |', [1, 0]],
    ['rowBelow', 2, 1, '| h1 | h2 |\n| --- | --- |\n| a | b |\n| c | d |\n|  |  |', [3, 1]],
    ['rowDelete', 0, 0, '| a | b |\n| --- | --- |\n| c | d |', [0, 0]],
    ['rowDelete', 2, 0, '| h1 | h2 |\n| --- | --- |\n| a | b |', [1, 0]],
    ['colLeft', 1, 0, '|  | h1 | h2 |\n| --- | --- | --- |\n|  | a | b |\n|  | c | d |', [1, 0]],
    ['colRight', 1, 1, '| h1 | h2 |  |\n| --- | --- | --- |\n| a | b |  |\n| c | d |  |', [1, 2]],
    ['colDelete', 1, 1, '| h1 |\n| --- |\n| a |\n| c |', [1, 0]],
    ['alignRight', 2, 1, '| h1 | h2 |\n| --- | ---: |\n| a | b |\n| c | d |', [2, 1]],
    ['alignCenter', 0, 0, '| h1 | h2 |\n| :---: | --- |\n| a | b |\n| c | d |', [0, 0]],
  ])('%s at (%i, %i)', (operation, row, col, text, focus) => {
    const result = applyTableOperation(model(), operation, { row, col });
    expect(result && formatTable(result.model)).toBe(text);
    expect(result && [result.focus.row, result.focus.col]).toEqual(focus);
  });

  test('operations that do nothing', () => {
    expect(applyTableOperation(parseTable('| h |\n| --- |'), 'rowDelete', { row: 0, col: 0 })).toBeNull();
    expect(applyTableOperation(parseTable('| h |\n| --- |\n| a |'), 'colDelete', { row: 1, col: 0 })).toBeNull();
  });
});

describe('table commands on the text', () => {
  test.each([
    ['| a | b |', 0, 0],
    ['| a | b |', 2, 0],
    ['| a | b |', 5, 1],
    ['| a | b |', 9, 1],
    ['| a \\| x | b |', 8, 0],
    ['a | b', 3, 1],
  ])('the column of %j at %i is %i', (line, at, column) => {
    expect(columnAt(line, at)).toBe(column);
  });

  test.each<[string, TableOperation, string]>([
    ['| h1 | h2 |\n| --- | --- |\n| a | b^ |', 'rowBelow', '^| h1 | h2 |\n| --- | --- |\n| a | b |\n|  |  |'],
    ['| h1 | h^2 |\n| --- | --- |\n| a | b |', 'alignRight', '^| h1 | h2 |\n| --- | ---: |\n| a | b |'],
    ['text\n\n| h1 | h2 |\n| --- | --- |\n| a^ | b |', 'colDelete', 'text\n\n^| h2 |\n| --- |\n| b |'],
    ['| h1 | h2 |\n| --^- | --- |\n| a | b |', 'rowBelow', '| h1 | h2 |\n| --^- | --- |\n| a | b |'],
    ['not a table^', 'rowBelow', 'not a table^'],
  ])('%j with %s', (before, operation, after) => {
    expect(run(before, (state) => tableOperation(state, operation))).toBe(after);
  });

  test('deleting a table takes its following line break', () => {
    expect(run('a\n\n| h |\n| --- |\n| ^x |\n\nb', deleteTable)).toBe('a\n\n^\nb');
  });

  test.each([
    ['after a non-empty line, with a blank line first', 'abc^', 2, 3, 'abc\n\n|  |  |  |\n| --- | --- | --- |\n|  |  |  |^'],
    ['on an empty line', '^', 1, 1, '|  |\n| --- |^'],
  ])('inserting a table %s', (_name, before, rows, columns, after) => {
    expect(run(before, (state) => insertTableText(state, rows, columns))).toBe(after);
  });
});

describe('Tab in table text', () => {
  const table = '| a | b |\n| --- | --- |\n| c | d |\n\nafter';
  const at = (marked: string, forward: boolean) => run(marked, (state) => moveToCell(state, forward));
  test.each([
    ['to the next cell of the row', '| a^ | b |\n| --- | --- |\n| c | d |', true, '| a |^ b |\n| --- | --- |\n| c | d |'],
    ['from the last cell over the delimiter row', '| a | b^ |\n| --- | --- |\n| c | d |', true, '| a | b |\n| --- | --- |\n|^ c | d |'],
    ['back to the previous cell', '| a | b |\n| --- | --- |\n| c | d^ |', false, '| a | b |\n| --- | --- |\n|^ c | d |'],
    ['in a row of empty cells', '^|  |  |\n| --- | --- |', true, '|  |^  |\n| --- | --- |'],
    ['back from the first cell to the last cell above the delimiter', '| a | b |\n| --- | --- |\n| ^c | d |', false, '| a |^ b |\n| --- | --- |\n| c | d |'],
  ])('%s', (_name, before, forward, after) => {
    expect(at(before, forward)).toBe(after);
  });

  test('declines past the table and on the delimiter row', () => {
    expect(moveToCell(EditorState.create({ doc: table, selection: { anchor: table.length }, extensions: markdown({ base: markdownLanguage }) }), true)).toBeNull();
    expect(at('| a | b |\n| -^-- | --- |\n| c | d |', true)).toBe('| a | b |\n| -^-- | --- |\n| c | d |');
    expect(at('| a | b |\n| --- | --- |\n| c | d^ |', true)).toBe('| a | b |\n| --- | --- |\n| c | d^ |');
  });
});

describe('the table cursor filter', () => {
  const doc = 'intro\n| a | b |\n| --- | --- |\n| c | d |\n\nafter';
  const tableStart = doc.indexOf('| a');
  const afterTable = doc.indexOf('\n\nafter') + 1;
  test.each([
    ['into the first half goes to the table start', 0, tableStart + 3, tableStart],
    ['into the second half goes past the table', 0, doc.indexOf('d |'), afterTable],
    ['from inside the table stays', tableStart + 2, tableStart + 5, tableStart + 5],
    ['outside the table stays', 0, 3, 3],
    ['onto the table start stays', 0, tableStart, tableStart],
    ['between two rows goes past the table', 0, doc.indexOf('\n| c'), afterTable],
  ])('a cursor moved %s', (_name, from, to, expected) => {
    const state = EditorState.create({ doc, selection: { anchor: from }, extensions: markdown({ base: markdownLanguage }) });
    ensureSyntaxTree(state, state.doc.length, 5000);
    const tr = state.update({ selection: { anchor: to } });
    expect((tableSafeSelection(tr) ?? tr.selection!).main.head).toBe(expected);
  });

  test('a table that does not cover whole lines is not a block: the cursor enters it', () => {
    const quoted = 'intro\n> | a | b |\n> | --- | --- |\n> | c | d |\n\nafter';
    const state = EditorState.create({ doc: quoted, extensions: markdown({ base: markdownLanguage }) });
    ensureSyntaxTree(state, state.doc.length, 5000);
    expect(tableSafeSelection(state.update({ selection: { anchor: quoted.indexOf('c |') } }))).toBeNull();
  });

  test('edits are not filtered', () => {
    const state = EditorState.create({ doc, extensions: markdown({ base: markdownLanguage }) });
    ensureSyntaxTree(state, state.doc.length, 5000);
    expect(tableSafeSelection(state.update({ changes: { from: 0, insert: 'x' }, selection: { anchor: tableStart + 4 } }))).toBeNull();
  });
});
