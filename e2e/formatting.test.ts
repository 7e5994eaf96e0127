/**
 * Formatting commands and find and replace in the real program, with real X keys: shortcuts
 * in source and preview mode, menu entries, the link dialog, Copy as HTML read back by
 * another program, a table from the size picker edited with Tab and the menus in source mode and cell by
 * cell with its toolbar in live preview, and the find
 * dialog finding, paging and replacing all as one undo step, also in a file with CR LF line breaks;
 * front matter drawn as such once its closing fence is typed far below it.
 */
import type { ChildProcess } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { EditorState } from '@codemirror/state';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { markedDoc, parseCursorDoc } from '../ui/editor/testing/cursorDoc';
import { ensureWindowManager, focusMainWindow, pressKeys, readClipboard, typeKeys, stopWindowManager } from './desktop';
import { type Editor, startEditor } from './harness';
import { saveShot } from './shots';

let ui: Editor;
let wm: ChildProcess | undefined;

const run = <T>(script: () => T) => ui.browser.execute(script);

/** The active document's text with its selection marked as in the unit tests ("|", "«", "»"). */
async function marked(): Promise<string> {
  const { doc, anchor, head } = await run(() => {
    const view = (window as any).__marluneTest.activeEditorView();
    const { anchor, head } = view.state.selection.main;
    return { doc: view.state.doc.toString() as string, anchor: anchor as number, head: head as number };
  });
  return markedDoc(EditorState.create({ doc, selection: { anchor, head } }));
}

/** Puts a marked text into the active document, as if typed there, and gives the editor the keyboard. */
async function setDocument(text: string): Promise<void> {
  const { doc, selection } = parseCursorDoc(text);
  await ui.browser.execute(
    (d: string, a: number, h: number) => {
      const view = (window as any).__marluneTest.activeEditorView();
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: d }, selection: { anchor: a, head: h } });
      view.focus();
    },
    doc,
    selection.main.anchor,
    selection.main.head,
  );
}

async function waitFor(what: string, check: () => Promise<boolean>, timeout = 15000): Promise<void> {
  await ui.browser.waitUntil(check, { timeout, timeoutMsg: `waited in vain for ${what}` });
}

async function waitForText(expected: string): Promise<void> {
  try {
    await waitFor(`the text ${JSON.stringify(expected)}`, async () => (await marked()) === expected, 5000);
  } catch {
    expect(await marked()).toBe(expected);
  }
}

const documentText = () => run(() => (window as any).__marluneTest.activeEditorView().state.doc.toString() as string);

const modeLabel = () => run(() => document.querySelector('.statusbar__mode')?.textContent ?? '');

async function setMode(mode: 'Source' | 'Live Preview'): Promise<void> {
  if ((await modeLabel()) !== mode) pressKeys('ctrl+slash');
  await waitFor(`${mode} mode`, async () => (await modeLabel()) === mode);
}

async function chooseMenu(menu: string, id: string): Promise<void> {
  await (await ui.browser.$(`[data-menu="${menu}"]`)).click();
  await (await ui.browser.$(`[data-menu-id="${id}"]`)).click();
}

/** The focused table cell as [row, column] (row 0 the header), or null. */
const focusedCell = () =>
  run(() => {
    const cell = document.activeElement as HTMLElement | null;
    if (!cell?.closest('.md-table-widget') || !/^T[HD]$/.test(cell.tagName)) return null;
    const tr = cell.parentElement!;
    return [Array.from(tr.closest('table')!.querySelectorAll('tr')).indexOf(tr as HTMLTableRowElement), Array.from(tr.children).indexOf(cell)];
  });

const searchStatus = () => run(() => document.querySelector('.document-search__status')?.textContent ?? '');

beforeAll(async () => {
  ui = await startEditor({ env: { LANGUAGE: 'en_GB' } });
  wm = await ensureWindowManager(ui.home);
  // The welcome screen's fourth action opens the sample, read-only; the corner button makes it editable.
  await (await ui.browser.$('.welcome__actions button:nth-child(4)')).click();
  await waitFor('the sample', () => run(() => !!document.querySelector('.cm-line.md-heading-1')), 20000);
  await (await ui.browser.$('.doc-access')).click();
  // A second, untitled document for the formatting cases.
  await (await ui.browser.$('.doc-tabbar__new')).click();
  await waitFor('the new tab', () => run(() => document.querySelectorAll('.doc-tab').length === 2));
  focusMainWindow();
}, 120000);

afterAll(async () => {
  await ui?.close();
  await stopWindowManager(wm);
});

describe('formatting commands', () => {
  for (const mode of ['Source', 'Live Preview'] as const) {
    it(`applies shortcuts in ${mode} mode`, async () => {
      await setMode(mode);
      await setDocument('say word|');
      pressKeys('ctrl+shift+Left', 'ctrl+b');
      await waitForText('say **«word»**');
      pressKeys('ctrl+b');
      await waitForText('say «word»');
      pressKeys('ctrl+i');
      await waitForText('say *«word»*');

      await setDocument('«one\ntwo»');
      pressKeys('ctrl+shift+8');
      await waitForText('«- one\n- two»');
      pressKeys('ctrl+shift+x');
      await waitForText('«- [ ] one\n- [ ] two»');
      pressKeys('ctrl+2');
      await waitForText('«## one\n## two»');
      pressKeys('ctrl+0');
      await waitForText('«one\ntwo»');
      pressKeys('ctrl+shift+7');
      await waitForText('«1. one\n2. two»');
      pressKeys('ctrl+shift+q');
      await waitForText('«> one\n> two»');
      pressKeys('ctrl+shift+grave');
      await waitForText('`«> one\n> two»`');
    });
  }

  it('sets each heading level from the Paragraph menu', async () => {
    await setMode('Source');
    for (const level of [1, 2, 3, 4, 5, 6]) {
      await setDocument('Title|');
      await chooseMenu('paragraph', `heading${level}`);
      await waitForText(`${'#'.repeat(level)} Title|`);
    }
    await chooseMenu('paragraph', 'heading6');
    await waitForText('Title|');
  });

  it('inserts a table of contents from the menu', async () => {
    await setDocument('## Start\n\n### Deeper part\n\n## End\n|');
    await chooseMenu('paragraph', 'toc');
    await waitForText('## Start\n\n### Deeper part\n\n## End\n- [Start](#start)\n  - [Deeper part](#deeper-part)\n- [End](#end)|');
  });

  it('inserts a code block in preview mode that shows as its block once the cursor leaves', async () => {
    await setMode('Live Preview');
    await setDocument('intro| text');
    pressKeys('ctrl+shift+k');
    await waitForText('intro text\n\n```\n|\n```');
    await waitFor('the block source to take the caret', () =>
      run(() => !!document.activeElement?.closest('.editor-panel:not([hidden]) .md-block--editing')),
    );
    typeKeys('let x = 1;');
    await waitFor('the typed code in the document', async () => (await documentText()) === 'intro text\n\n```\nlet x = 1;\n```');
    pressKeys('Escape');
    await waitFor('the code block widget', () =>
      run(() => [...document.querySelectorAll('.editor-panel:not([hidden]) .md-codeblock-widget')].some((w) => w.textContent?.includes('let x = 1;'))),
    );
  });

  it('inserts a link through its dialog, completing the URL', async () => {
    await setDocument('see «site» now');
    pressKeys('ctrl+k');
    await waitFor('the link dialog', () => run(() => document.activeElement?.getAttribute('name') === 'link-url'));
    pressKeys('ctrl+a');
    typeKeys('example.com/a');
    pressKeys('Return');
    await waitForText('see [site](https://example.com/a)| now');
  });

  it('copies sanitised HTML with the Markdown as its text', async () => {
    await setDocument('**bold** <img src=x onerror="alert(1)">|');
    await chooseMenu('format', 'copyHtml');
    await waitFor('the notice', () => run(() => [...document.querySelectorAll('.toast')].some((t) => t.textContent === 'HTML copied')));
    const html = readClipboard('html') as string;
    expect(html).toContain('<strong>bold</strong>');
    expect(html).not.toContain('onerror');
    expect(readClipboard('text')).toBe('**bold** <img src=x onerror="alert(1)">');
  });
});

describe('tables', () => {
  async function chooseTableMenu(id: string): Promise<void> {
    await (await ui.browser.$('[data-menu="paragraph"]')).click();
    await (await ui.browser.$('[data-menu-id="tableEdit"]')).click();
    await (await ui.browser.$(`[data-menu-id="${id}"]`)).click();
  }

  it('inserts a 3 × 4 table from the size picker, moves with Tab and edits rows and alignment from the menu', async () => {
    await setMode('Source');
    await setDocument('Table:|');
    pressKeys('ctrl+t');
    const cell = await ui.browser.$('.table-picker__cell[data-row="2"][data-col="3"]');
    await cell.waitForDisplayed({ timeout: 10000 });
    await cell.moveTo();
    expect(await run(() => document.querySelector('.table-picker__label')?.textContent)).toBe('3 × 4 table');
    await saveShot(ui, 'table-size-picker');
    await cell.click();
    const empty = '|  |  |  |  |';
    await waitFor('the table', async () =>
      (await documentText()) === `Table:\n\n${empty}\n| --- | --- | --- | --- |\n${empty}\n${empty}`,
    );
    pressKeys('ctrl+Home', 'Down', 'Down', 'Home', 'Tab');
    typeKeys('B');
    pressKeys('shift+Tab');
    typeKeys('A');
    pressKeys('Tab', 'Tab', 'Tab', 'Tab');
    typeKeys('c');
    await waitFor('the typed cells', async () =>
      (await documentText()) === `Table:\n\n|A  |B  |  |  |\n| --- | --- | --- | --- |\n|c  |  |  |  |\n${empty}`,
    );
    await chooseTableMenu('tableRowBelow');
    await chooseTableMenu('tableAlignRight');
    await waitFor('the edited table', async () =>
      (await documentText()) ===
      `Table:\n\n| A | B |  |  |\n| ---: | --- | --- | --- |\n| c |  |  |  |\n${empty}\n${empty}`,
    );
  });

  it('in live preview, edits the cells of a new 3 × 4 table in place and changes it from its toolbar', async () => {
    await setMode('Live Preview');
    await setDocument('Cells:|');
    pressKeys('ctrl+t');
    const size = await ui.browser.$('.table-picker__cell[data-row="2"][data-col="3"]');
    await size.waitForDisplayed({ timeout: 10000 });
    await size.moveTo();
    await size.click();
    await waitFor('the first cell to take the keys', async () => JSON.stringify(await focusedCell()) === '[0,0]');
    typeKeys('A');
    pressKeys('Tab');
    typeKeys('B');
    pressKeys('Tab');
    typeKeys('p|q');
    pressKeys('Tab', 'Tab');
    expect(await focusedCell()).toEqual([1, 0]);
    typeKeys('c');
    const empty = '|  |  |  |  |';
    await waitFor('the typed cells', async () =>
      (await documentText()) === `Cells:\n\n| A | B | p\\|q |  |\n| --- | --- | --- | --- |\n| c |  |  |  |\n${empty}`,
    );
    await saveShot(ui, 'table-cells-editing-light');
    await (await ui.browser.$('.md-table-widget--focused .md-table-toolbar-rows')).click();
    await (await ui.browser.$('.md-table-toolbar-menu.is-open [data-table-action="rowBelow"]')).click();
    await waitFor('the new row with the focus in it', async () => JSON.stringify(await focusedCell()) === '[2,0]');
    await (await ui.browser.$('.md-table-widget--focused [data-table-action="alignRight"]')).click();
    await waitFor('the row and the alignment', async () =>
      (await documentText()) ===
      `Cells:\n\n| A | B | p\\|q |  |\n| ---: | ---: | ---: | ---: |\n| c |  |  |  |\n${empty}\n${empty}`,
    );
    expect(await focusedCell()).toEqual([2, 0]);
    // The cell shows the rendered text again once the focus leaves it.
    pressKeys('shift+Tab', 'shift+Tab');
    expect(await focusedCell()).toEqual([1, 2]);
    expect(await run(() => document.activeElement?.closest('table')?.querySelectorAll('th')[2].textContent)).toBe('p|q');
    const theme = await run(() => document.documentElement.dataset.theme ?? '');
    await run(() => ((document.documentElement.dataset.theme = 'dark'), true));
    await saveShot(ui, 'table-cells-editing-dark');
    await ui.browser.execute((previous: string) => ((document.documentElement.dataset.theme = previous), true), theme);
    pressKeys('Escape');
    await waitFor('the editor to have the keys again', () =>
      run(() => !document.activeElement?.closest('.md-table-widget') && !!document.activeElement?.closest('.cm-editor')),
    );
  });
});

describe('table cells by keys in live preview', () => {
  const cellIs = async (row: number, col: number) =>
    waitFor(`cell ${row}, ${col} to have the keys`, async () => JSON.stringify(await focusedCell()) === JSON.stringify([row, col]));
  const editorHasKeys = () => run(() => !document.activeElement?.closest('.md-table-widget') && !!document.activeElement?.closest('.cm-editor'));

  it('enters a table from the text, moves between cells, breaks a line, copies cells and leaves', async () => {
    await setMode('Live Preview');
    const doc = 'Above\n\n| h1 | h2 |\n| --- | --- |\n| a | b |\n| c | d |\n\n\nBelow';
    // Cell pipes are not cursor marks: the text is set directly, the cursor at the end of "Above".
    await ui.browser.execute((d: string) => {
      const view = (window as any).__marluneTest.activeEditorView();
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: d }, selection: { anchor: 5 } });
      view.focus();
    }, doc);
    await waitFor('the table block', () => run(() => !!document.querySelector('.md-table-widget td')));
    await waitFor('the editor to have the keys', editorHasKeys);
    // Down onto the empty line, Down again into the first cell.
    const cursorAt = () => run(() => (window as any).__marluneTest.activeEditorView().state.selection.main.head as number);
    pressKeys('Down');
    await waitFor('the cursor on the empty line', async () => (await cursorAt()) === 6);
    pressKeys('Down');
    await cellIs(0, 0);
    pressKeys('Down', 'Down');
    await cellIs(2, 0);
    typeKeys('x');
    pressKeys('Up');
    await cellIs(1, 0);
    typeKeys('1');
    pressKeys('Return');
    typeKeys('2');
    pressKeys('Tab');
    await cellIs(1, 1);
    pressKeys('shift+Tab');
    await cellIs(1, 0);
    // Down past the last row leaves the table after it, onto the first empty line.
    pressKeys('Down', 'Down');
    await waitFor('the editor to have the keys below the table', editorHasKeys);
    const table = '| h1 | h2 |\n| --- | --- |\n| 1<br>2a | b |\n| xc | d |';
    await waitFor('the edited cells', async () => (await documentText()) === `Above\n\n${table}\n\n\nBelow`);
    // Backspace on the empty line below takes the line away and goes to the last cell, caret at its end.
    pressKeys('BackSpace');
    await cellIs(2, 1);
    typeKeys('z');
    await waitFor('the line gone and the last cell typed in', async () =>
      (await documentText()) === `Above\n\n${table.replace('| d |', '| dz |')}\n\nBelow`,
    );
    // The line break typed in a cell shows as a line break again while the cell is edited.
    pressKeys('Up');
    await cellIs(1, 1);
    pressKeys('shift+Tab');
    await cellIs(1, 0);
    expect(await run(() => (document.activeElement as HTMLElement).innerText.trim())).toBe('1\n2a');
    pressKeys('ctrl+a');
    await waitFor('every cell selected', () => run(() => document.querySelectorAll('.md-table-cell-selected').length === 6));
    await saveShot(ui, 'table-cells-keys');
    pressKeys('ctrl+c');
    await waitFor('the cells as text on the clipboard', async () => readClipboard('text') === 'h1\th2\n1\n2a\tb\nxc\tdz');
    // Escape leaves the table; Delete at the end of the line above goes to the first cell.
    pressKeys('Escape');
    await waitFor('the editor to have the keys', editorHasKeys);
    pressKeys('ctrl+Home', 'End', 'Delete');
    await cellIs(0, 0);
    expect(await documentText()).toBe(`Above\n\n${table.replace('| d |', '| dz |')}\n\nBelow`);
    pressKeys('Escape');
    await waitFor('the editor to have the keys again', editorHasKeys);
  });
});

describe('front matter in source mode', () => {
  /** Whether the document's first lines are drawn as front matter (in the code font). */
  const topDrawnAsFrontMatter = () =>
    run(() => {
      const lines = [...document.querySelectorAll('.editor-panel:not([hidden]) .cm-line')].slice(0, 2);
      return lines.length === 2 && lines.every((line) => !!line.querySelector('.cm-md-code') || line.classList.contains('cm-md-code'));
    });

  it('draws the top as front matter once its closing fence is typed far below it, and as text again once that is undone', async () => {
    await setMode('Source');
    const body = Array.from({ length: 150 }, (_, i) => `Paragraph ${i + 1} of the text.`).join('\n\n');
    await setDocument(`---\ntitle: Notes\n\n${body}\n\n|`);
    pressKeys('ctrl+Home');
    await waitFor('the top of the text', () => run(() => document.querySelector('.editor-panel:not([hidden]) .cm-line')?.textContent === '---'));
    expect(await topDrawnAsFrontMatter()).toBe(false);
    pressKeys('ctrl+End');
    pressKeys('minus', 'minus', 'minus');
    pressKeys('ctrl+Home');
    await waitFor('the top drawn as front matter', topDrawnAsFrontMatter);
    pressKeys('ctrl+z');
    pressKeys('ctrl+Home');
    await waitFor('the top drawn as text again', async () => !(await topDrawnAsFrontMatter()));
  });
});

describe('find and replace', () => {
  it('pages through many matches', async () => {
    await setDocument(`${'the line\n'.repeat(250)}|`);
    pressKeys('ctrl+f');
    await waitFor('the query field', () => run(() => document.activeElement?.classList.contains('document-search__query') ?? false));
    typeKeys('the');
    await waitFor('250 results', async () => (await searchStatus()) === '250 results');
    const range = () => run(() => document.querySelector('.search-pages__range')?.textContent);
    expect(await range()).toBe('1–100 / 250');
    await (await ui.browser.$('.search-pages__button:last-child')).click();
    expect(await range()).toBe('101–200 / 250');
    // The active match is shown selected in the editor: match 101 is on line 101.
    await waitFor('match 101 selected', async () =>
      run(() => {
        const view = (window as any).__marluneTest.activeEditorView();
        const { from } = view.state.selection.main;
        return view.state.doc.lineAt(from).number === 101;
      }),
    );
    pressKeys('Escape');
    await waitFor('the dialog to close', () => run(() => !document.querySelector('.document-search')));
  });

  it('finds "the" in the sample and replaces all as one undo step', async () => {
    await (await ui.browser.$('.doc-tab:first-child')).click();
    await waitFor('the sample', () => run(() => !!document.querySelector('.editor-panel:not([hidden]) .cm-line.md-heading-1')));
    const original = await run(() => (window as any).__marluneTest.activeEditorView().state.doc.toString() as string);
    const count = original.match(/the/gi)?.length ?? 0;
    expect(count).toBeGreaterThan(1);
    focusMainWindow();
    pressKeys('ctrl+h');
    await waitFor('the replace row', () => run(() => !!document.querySelector('.document-search__replacement')));
    typeKeys('the');
    await waitFor('the count', async () => (await searchStatus()) === `${count} results`);
    await (await ui.browser.$('.document-search__replacement')).click();
    typeKeys('$1');
    await saveShot(ui, 'find-replace-en');
    await (await ui.browser.$('button=Replace All')).click();
    const replaced = original.replace(/the/gi, '$1');
    await waitFor('the replaced text', () =>
      run(() => (window as any).__marluneTest.activeEditorView().state.doc.toString()).then((text) => text === replaced),
    );
    await waitFor('no matches left', async () => (await searchStatus()) === '');
    pressKeys('Escape');
    await waitFor('the dialog to close', () => run(() => !document.querySelector('.document-search')));
    pressKeys('ctrl+z');
    await waitFor('the original text again', () =>
      run(() => (window as any).__marluneTest.activeEditorView().state.doc.toString()).then((text) => text === original),
    );
  });

  it('in a file with CR LF line breaks, selects the match found and replaces all keeping the breaks', async () => {
    const path = join(ui.home.root, 'windows.md');
    writeFileSync(path, 'first line\r\nsecond line\r\nthird has target here\r\nand target again\r\n');
    expect(ui.secondLaunch([path]).status).toBe(0);
    await waitFor('the file', async () => (await documentText()).startsWith('first line\nsecond'));
    // A file from outside opens read-only; the corner button switches to editing.
    await (await ui.browser.$('.doc-access')).click();
    await waitFor('an editable document', () => run(() => !(window as any).__marluneTest.activeEditorView().state.readOnly));
    focusMainWindow();
    pressKeys('ctrl+h');
    await waitFor('the replace row', () => run(() => !!document.querySelector('.document-search__replacement')));
    typeKeys('target');
    await waitFor('the count', async () => (await searchStatus()) === '2 results');
    const selected = () =>
      run(() => {
        const { state } = (window as any).__marluneTest.activeEditorView();
        const { from, to } = state.selection.main;
        return `${state.doc.lineAt(from).number}:${state.sliceDoc(from, to)}`;
      });
    await waitFor('the first match selected', async () => (await selected()) === '3:target');
    await (await ui.browser.$('.document-search__replacement')).click();
    typeKeys('X');
    await (await ui.browser.$('button=Replace All')).click();
    await waitFor('the replaced text', async () => (await documentText()) === 'first line\nsecond line\nthird has X here\nand X again\n');
    // A regular expression that takes the line break before its match.
    await (await ui.browser.$('input[name="regex"]')).click();
    await (await ui.browser.$('.document-search__query')).click();
    pressKeys('ctrl+a');
    typeKeys('\\n?and');
    // The count shows once the search of the whole query has ended.
    await waitFor('one match', async () =>
      (await run(() => (document.querySelector('.document-search__query') as HTMLInputElement).value === '\\n?and')) &&
      /^1\b/.test(await searchStatus()),
    );
    await (await ui.browser.$('.document-search__replacement')).click();
    pressKeys('ctrl+a');
    typeKeys(' plus');
    await (await ui.browser.$('button=Replace All')).click();
    await waitFor('the line joined', async () => (await documentText()) === 'first line\nsecond line\nthird has X here plus X again\n');
    pressKeys('Escape');
    await waitFor('the dialog to close', () => run(() => !document.querySelector('.document-search')));
    pressKeys('ctrl+s');
    const expected = 'first line\r\nsecond line\r\nthird has X here plus X again\r\n';
    await waitFor('the saved file', async () => readFileSync(path, 'latin1') === expected).catch(() => undefined);
    expect(readFileSync(path, 'latin1')).toBe(expected);
    // Back to the sample for the next case.
    await (await ui.browser.$('.doc-tab:first-child')).click();
    await waitFor('the sample', () => run(() => !!document.querySelector('.editor-panel:not([hidden]) .cm-line.md-heading-1')));
    focusMainWindow();
  });

  it('shows the dialog in Chinese and in the dark theme', async () => {
    // The settings dialog applies a stored theme; without it the page is given it directly.
    await run(() => {
      const test = (window as any).__marluneTest;
      test.setLanguage('zh');
      test.settingsStore.write('pindrel.theme', 'dark');
      document.documentElement.dataset.theme = 'dark';
      return true;
    });
    await waitFor('the dark theme', () => run(() => document.documentElement.dataset.theme === 'dark'));
    pressKeys('ctrl+h');
    typeKeys('the');
    await waitFor('the Chinese count', async () => /个结果$/.test(await searchStatus()));
    await saveShot(ui, 'find-replace-zh-dark');
    pressKeys('Escape');
  });
});
