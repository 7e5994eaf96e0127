/**
 * The table preview block: an HTML table whose cells are edited in place. Each edit is read
 * back into a table model and written into the document as a freshly formatted table; the
 * toolbar runs the structural operations of the table model; keys move between cells and out
 * of the table.
 */
import { redo, undo } from '@codemirror/commands';
import type { EditorView } from '@codemirror/view';

import type { Translate } from '../livePreview/unitBuilder';
import { leaveBlock, type ExitSide } from '../livePreview/blockExit';
import { renderFormula } from '../livePreview/mathRender';
import { PreviewBlockWidget } from '../livePreview/previewBlockWidget';
import { insertAtCaret } from '../livePreview/sourceBlock';
import { placeCaret, readSource } from '../livePreview/sourceText';
import { widgetRange } from '../livePreview/widgetPosition';
import { CELL_MATH_CLASS, cellAlign, editableText, renderCell, withAlign, withoutMarker } from './cellRender';
import { selectedCellsText } from './cellSelection';
import { confirmTableDeletion } from './tableServices';
import { applyTableOperation, columnCount, formatTable, parseTable, type OperationResult, type TableAlign, type TableCell, type TableModel, type TableOperation } from './tableModel';
import { buildToolbar, closeMenus, translateToolbar, type ToolbarAction } from './tableToolbar';

export const FOCUSED_CLASS = 'md-table-widget--focused';
export const SELECTED_CELL = 'md-table-cell-selected';
const CELLS = 'th, td';

/** Opens a link target of the document. */
export type OpenLink = (view: EditorView, target: string) => void;

/** Cells to focus once a table starting at the key is rebuilt. */
const pendingFocus = new Map<number, TableCell>();
/** Scheduled write-backs per table element. */
const pendingWrites = new WeakMap<HTMLElement, number>();
/** Write-backs in flight: the input events they cause are not typing. */
let writeGuard = false;

/** A table block. */
export class TableBlockWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly text: string,
    readonly filePath: string | null,
    readonly t: Translate,
    readonly openLink: OpenLink,
  ) {
    super(from, to);
  }
  protected sameContent(other: TableBlockWidget): boolean {
    return other.text === this.text && other.filePath === this.filePath;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-table-widget';
    block.setAttribute('data-file-path', this.filePath ?? '');
    const slot = document.createElement('div');
    slot.className = 'md-table-toolbar-slot';
    slot.appendChild(buildToolbar(this.t, (action) => runToolbarAction(view, block, action)));
    const body = document.createElement('div');
    body.className = 'md-table-body';
    block.append(slot, body);
    this.fill(block, view);
    bindCellEvents(view, block, this.openLink);
    return block;
  }
  /** Writes the model into a new HTML table of the block. */
  private fill(block: HTMLElement, view: EditorView): void {
    const model = parseTable(this.text);
    block.setAttribute('data-table-aligns', model.aligns.join(','));
    const table = document.createElement('table');
    const row = (cells: string[], tag: 'th' | 'td') => {
      const tr = document.createElement('tr');
      cells.forEach((markdown, col) => {
        const cell = document.createElement(tag);
        cell.setAttribute('data-col', String(col));
        if (this.filePath) cell.setAttribute('data-document-path', this.filePath);
        cell.spellcheck = false;
        setEditable(cell, !view.state.readOnly);
        showCell(view, cell, markdown, model.aligns[col] ?? 'left');
        tr.appendChild(cell);
      });
      return tr;
    };
    if (model.header.length) {
      const head = document.createElement('thead');
      head.appendChild(row(model.header, 'th'));
      table.appendChild(head);
    }
    const body = document.createElement('tbody');
    for (const cells of model.rows) if (cells.length) body.appendChild(row(cells, 'td'));
    table.appendChild(body);
    block.querySelector('.md-table-body')!.replaceChildren(table);
    this.takePendingFocus(block);
  }
  protected refresh(element: HTMLElement, view: EditorView): boolean {
    if (element.getAttribute('data-file-path') !== (this.filePath ?? '')) return false;
    const model = parseTable(this.text);
    const rows = [model.header, ...model.rows];
    const trs = Array.from(element.querySelectorAll('tr'));
    if (trs.length !== rows.length || trs.some((tr, i) => tr.children.length !== rows[i].length)) return false;
    element.setAttribute('data-table-aligns', model.aligns.join(','));
    trs.forEach((tr, r) =>
      Array.from(tr.children).forEach((cell, col) => {
        const td = cell as HTMLElement;
        setEditable(td, !view.state.readOnly);
        if (td.ownerDocument.activeElement === td) applyAlign(td, model.aligns[col] ?? 'left');
        else showCell(view, td, rows[r][col], model.aligns[col] ?? 'left');
      }),
    );
    translateToolbar(element, this.t);
    this.takePendingFocus(element);
    return true;
  }
  private takePendingFocus(block: HTMLElement): void {
    const cell = pendingFocus.get(this.from);
    if (!cell) return;
    pendingFocus.delete(this.from);
    requestAnimationFrame(() => focusCell(block, cell, false));
  }
}

function setEditable(cell: HTMLElement, editable: boolean): void {
  try {
    cell.contentEditable = editable ? 'plaintext-only' : 'false';
  } catch {
    cell.contentEditable = editable ? 'true' : 'false';
  }
  if (editable && cell.contentEditable !== 'plaintext-only') cell.contentEditable = 'true';
}

function applyAlign(cell: HTMLElement, columnAlign: TableAlign): void {
  cell.style.textAlign = cell.getAttribute('data-cell-align') || columnAlign;
}

/** Shows a cell's Markdown rendered, keeping the Markdown (without marker) and its own alignment. */
function showCell(view: EditorView, cell: HTMLElement, markdown: string, columnAlign: TableAlign): void {
  cell.setAttribute('data-raw', withoutMarker(markdown));
  const own = cellAlign(markdown);
  if (own) cell.setAttribute('data-cell-align', own);
  else cell.removeAttribute('data-cell-align');
  applyAlign(cell, columnAlign);
  cell.innerHTML = renderCell(markdown);
  for (const math of cell.querySelectorAll<HTMLElement>(`.${CELL_MATH_CLASS}`)) {
    renderFormula(math, math.getAttribute('data-tex') ?? '', false, () => view.requestMeasure());
  }
}

/** Switches a focused cell to its Markdown, ending with the caret line. */
function showRaw(cell: HTMLElement): void {
  if (cell.hasAttribute('data-editing')) return;
  cell.setAttribute('data-editing', '1');
  cell.textContent = editableText(cell.getAttribute('data-raw') ?? '');
  const caret = document.createElement('br');
  caret.setAttribute('data-table-caret', '1');
  cell.appendChild(caret);
}

/** Stores a cell's edited text as its Markdown. */
function storeRaw(cell: HTMLElement): void {
  if (cell.hasAttribute('data-editing')) cell.setAttribute('data-raw', readSource(cell).text.replace(/\r\n|\r|\n/g, '<br>'));
}

function columnAlignOf(block: HTMLElement, col: number): TableAlign {
  const align = (block.getAttribute('data-table-aligns') ?? '').split(',')[col];
  return align === 'center' || align === 'right' ? align : 'left';
}

/** The cells of a block in document order: header cells first, then body cells. */
export function cellsOf(block: HTMLElement): HTMLElement[] {
  return Array.from(block.querySelectorAll<HTMLElement>(CELLS));
}

/** A cell's position: row 0 is the header, k ≥ 1 body row k. */
export function positionOf(cell: HTMLElement): TableCell {
  const tr = cell.parentElement as HTMLTableRowElement;
  const inHead = tr.parentElement?.localName === 'thead';
  const bodyRows = Array.from(tr.parentElement?.children ?? []);
  const hasHead = !!tr.closest('table')?.querySelector('thead');
  const row = inHead ? 0 : bodyRows.indexOf(tr) + (hasHead ? 1 : 0);
  return { row, col: Array.from(tr.children).indexOf(cell) };
}

function cellAt(block: HTMLElement, { row, col }: TableCell): HTMLElement | null {
  const rows = Array.from(block.querySelectorAll('tr'));
  const tr = rows[Math.max(0, Math.min(row, rows.length - 1))];
  if (!tr) return null;
  return (tr.children[Math.max(0, Math.min(col, tr.children.length - 1))] as HTMLElement | undefined) ?? null;
}

/** Focuses a cell of a table block, the caret at its start or end. */
export function focusCell(block: HTMLElement, at: TableCell, atEnd: boolean): void {
  const cell = cellAt(block, at);
  if (!cell || !cell.isConnected) return;
  cell.focus();
  showRaw(cell);
  placeCaret(cell, atEnd ? Number.MAX_SAFE_INTEGER : 0);
}

/** The model of a block as its cells now stand. */
export function readModel(block: HTMLElement): TableModel {
  const text = (cell: HTMLElement) => {
    const raw = cell.ownerDocument.activeElement === cell && cell.hasAttribute('data-editing')
      ? readSource(cell).text
      : (cell.getAttribute('data-raw') ?? '');
    return withAlign(raw, (cell.getAttribute('data-cell-align') as TableAlign | null) || null);
  };
  const cells = (tr: Element) => Array.from(tr.querySelectorAll<HTMLElement>(CELLS)).map(text);
  const head = block.querySelector('thead tr');
  const rows = Array.from(block.querySelectorAll('tbody tr')).map(cells).filter((row) => row.length > 0);
  const aligns = (block.getAttribute('data-table-aligns') ?? '')
    .split(',')
    .filter((a) => a !== '')
    .map((a): TableAlign => (a === 'center' || a === 'right' ? a : 'left'));
  return { header: head ? cells(head) : [], rows, aligns };
}

function cancelWrite(block: HTMLElement): void {
  const frame = pendingWrites.get(block);
  if (frame !== undefined) cancelAnimationFrame(frame);
  pendingWrites.delete(block);
}

/** Writes the block's table (or `model`) into the document at once when it differs. */
export function writeNow(view: EditorView, block: HTMLElement, model: TableModel = readModel(block)): void {
  cancelWrite(block);
  const range = widgetRange(view, block);
  if (!range || view.state.readOnly) return;
  const text = formatTable(model);
  if (view.state.doc.sliceString(range.from, range.to) === text) return;
  writeGuard = true;
  try {
    view.dispatch({ changes: { from: range.from, to: range.to, insert: text }, userEvent: 'input.table' });
  } finally {
    writeGuard = false;
  }
}

function scheduleWrite(view: EditorView, block: HTMLElement): void {
  cancelWrite(block);
  pendingWrites.set(
    block,
    requestAnimationFrame(() => {
      pendingWrites.delete(block);
      writeNow(view, block);
    }),
  );
}

function focusedCell(block: HTMLElement): HTMLElement | null {
  const active = block.ownerDocument.activeElement as HTMLElement | null;
  return active && block.contains(active) && active.matches(CELLS) ? active : null;
}

/** Runs a toolbar control on the table of `block`. */
export function runToolbarAction(view: EditorView, block: HTMLElement, action: ToolbarAction): void {
  if (view.state.readOnly) return;
  closeMenus(block.ownerDocument);
  if (action === 'delete') return void deleteTableBlock(view, block);
  const selected = Array.from(block.querySelectorAll<HTMLElement>(`.${SELECTED_CELL}`));
  const align: TableAlign | null = action === 'alignLeft' ? 'left' : action === 'alignCenter' ? 'center' : action === 'alignRight' ? 'right' : null;
  if (align && selected.length) {
    for (const cell of selected) {
      cell.setAttribute('data-cell-align', align);
      applyAlign(cell, columnAlignOf(block, positionOf(cell).col));
    }
    return writeNow(view, block);
  }
  const cell = focusedCell(block);
  const at = cell ? positionOf(cell) : { row: 0, col: 0 };
  const model = readModel(block);
  let result: OperationResult;
  if (align) {
    // Without selected cells an alignment button sets every column's alignment.
    let next = model;
    for (let col = 0; col < columnCount(model); col++) next = applyTableOperation(next, action as TableOperation, { row: at.row, col })!.model;
    result = { model: next, focus: at };
  } else result = applyTableOperation(model, action as TableOperation, at);
  if (!result) return;
  const padded = parseTable(formatTable(result.model));
  block.setAttribute('data-table-aligns', padded.aligns.join(','));
  const range = widgetRange(view, block);
  if (!range) return;
  pendingFocus.set(range.from, result.focus);
  writeNow(view, block, padded);
}

async function deleteTableBlock(view: EditorView, block: HTMLElement): Promise<void> {
  if (!widgetRange(view, block)) return;
  if (!(await confirmTableDeletion(view))) return;
  cancelWrite(block);
  const range = widgetRange(view, block);
  if (!range) return;
  const to = view.state.doc.sliceString(range.to, range.to + 1) === '\n' ? range.to + 1 : range.to;
  view.dispatch({ changes: { from: range.from, to }, selection: { anchor: range.from }, userEvent: 'delete.table', scrollIntoView: true });
  view.focus();
}

function leaveTable(view: EditorView, block: HTMLElement, side: ExitSide): void {
  writeNow(view, block);
  clearSelection(block);
  leaveBlock(view, block, side);
}

function clearSelection(block: HTMLElement): void {
  for (const cell of block.querySelectorAll(`.${SELECTED_CELL}`)) cell.classList.remove(SELECTED_CELL);
}

function selectRectangle(block: HTMLElement, from: HTMLElement, to: HTMLElement): void {
  clearSelection(block);
  if (from === to) return;
  const a = positionOf(from);
  const b = positionOf(to);
  for (const cell of cellsOf(block)) {
    const { row, col } = positionOf(cell);
    const inside = row >= Math.min(a.row, b.row) && row <= Math.max(a.row, b.row) && col >= Math.min(a.col, b.col) && col <= Math.max(a.col, b.col);
    cell.classList.toggle(SELECTED_CELL, inside);
  }
  block.ownerDocument.getSelection()?.removeAllRanges();
}

function caretEdges(cell: HTMLElement): { atStart: boolean; atEnd: boolean } {
  const selection = cell.ownerDocument.getSelection();
  const collapsed = !selection || selection.isCollapsed;
  const { text, caret } = readSource(cell);
  return { atStart: collapsed && caret === 0, atEnd: collapsed && caret !== null && caret >= text.length };
}

/** The events of a table block's cells: editing, write-back, selection and keys. */
function bindCellEvents(view: EditorView, block: HTMLElement, openLink: OpenLink): void {
  let dragFrom: HTMLElement | null = null;
  let composing = false;
  const cellOf = (target: EventTarget | null) => (target instanceof Element ? (target.closest(CELLS) as HTMLElement | null) : null);
  const changed = (cell: HTMLElement) => {
    storeRaw(cell);
    scheduleWrite(view, block);
  };
  const go = (cell: HTMLElement, step: number, atEnd: boolean) => {
    const cells = cellsOf(block);
    const target = cells[cells.indexOf(cell) + step];
    if (!target) return false;
    writeNow(view, block);
    focusCell(block, positionOf(target), atEnd);
    return true;
  };
  const vertical = (cell: HTMLElement, step: number) => {
    const { row, col } = positionOf(cell);
    const rows = block.querySelectorAll('tr').length;
    if (row + step < 0) return leaveTable(view, block, 'before');
    if (row + step >= rows) return leaveTable(view, block, 'after');
    writeNow(view, block);
    focusCell(block, { row: row + step, col }, false);
  };

  block.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    const target = event.target as Element;
    const link = target.closest?.('[data-html-href], .md-table-link');
    if (link && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      event.stopPropagation();
      const target = link.getAttribute('data-html-href') ?? link.getAttribute('data-href');
      if (target) openLink(view, target);
      return;
    }
    const cell = cellOf(target);
    if (!cell) return;
    if (view.state.readOnly) return setEditable(cell, false);
    setEditable(cell, true);
    block.classList.add(FOCUSED_CLASS);
    showRaw(cell);
    // The press landed on rendered markup the source has now replaced (a typeset formula):
    // the web view would give the focus to nothing, so the cell takes it here.
    if (!target.isConnected) {
      event.preventDefault();
      cell.focus();
      placeCaret(cell, Number.MAX_SAFE_INTEGER);
    }
    clearSelection(block);
    dragFrom = cell;
  });
  block.addEventListener('mouseover', (event) => {
    const cell = cellOf(event.target);
    if (dragFrom && cell && (event.buttons & 1) !== 0) selectRectangle(block, dragFrom, cell);
  });
  block.addEventListener('mouseup', () => (dragFrom = null));
  block.addEventListener('mouseleave', () => (dragFrom = null));
  block.addEventListener('focusin', (event) => {
    const cell = cellOf(event.target);
    if (!cell || view.state.readOnly) return;
    block.classList.add(FOCUSED_CLASS);
    showRaw(cell);
  });
  block.addEventListener('focusout', (event) => {
    const cell = cellOf(event.target);
    if (cell && cell.hasAttribute('data-editing')) {
      storeRaw(cell);
      cell.removeAttribute('data-editing');
      writeNow(view, block);
      const model = parseTable(formatTable(readModel(block)));
      const { row, col } = positionOf(cell);
      showCell(view, cell, ([model.header, ...model.rows][row] ?? [])[col] ?? '', columnAlignOf(block, col));
    }
    requestAnimationFrame(() => {
      if (block.contains(block.ownerDocument.activeElement)) return;
      block.classList.remove(FOCUSED_CLASS);
      closeMenus(block.ownerDocument);
    });
  });
  block.addEventListener('input', (event) => {
    const cell = cellOf(event.target);
    if (!cell || writeGuard || view.state.readOnly || composing) return;
    changed(cell);
  });
  block.addEventListener('compositionstart', () => (composing = true));
  block.addEventListener('compositionend', (event) => {
    composing = false;
    const cell = cellOf(event.target);
    if (cell && !view.state.readOnly) changed(cell);
  });
  block.addEventListener('beforeinput', (event) => {
    const cell = cellOf(event.target);
    if (!cell || composing || (event.inputType !== 'insertParagraph' && event.inputType !== 'insertLineBreak')) return;
    event.preventDefault();
    if (view.state.readOnly) return;
    insertAtCaret(cell, '\n');
  });
  block.addEventListener('paste', (event) => {
    const cell = cellOf(event.target);
    if (!cell) return;
    event.preventDefault();
    if (view.state.readOnly) return;
    insertAtCaret(cell, (event.clipboardData?.getData('text/plain') ?? '').replace(/\r\n?/g, '\n'));
  });
  block.addEventListener('copy', (event) => {
    const text = selectedCellsText(block);
    if (text === null) return;
    event.preventDefault();
    event.clipboardData?.setData('text/plain', text);
  });
  block.addEventListener('keydown', (event) => {
    const cell = cellOf(event.target);
    if (!cell) return;
    event.stopPropagation();
    const mod = event.ctrlKey || event.metaKey;
    const key = event.key;
    const lower = key.toLowerCase();
    if (view.state.readOnly) {
      if (!(mod && lower === 'c')) event.preventDefault();
      return;
    }
    if (event.isComposing || composing) return;
    const selected = block.querySelector(`.${SELECTED_CELL}`) !== null;
    if (mod) {
      if (lower === 'c') return; // the copy event takes the selected cells
      if (lower === 'a') {
        event.preventDefault();
        for (const each of cellsOf(block)) each.classList.add(SELECTED_CELL);
        block.ownerDocument.getSelection()?.removeAllRanges();
      } else if (lower === 'b' || lower === 'i' || lower === 'u') {
        event.preventDefault();
      } else if (lower === 'z' || lower === 'y') {
        event.preventDefault();
        writeNow(view, block);
        cell.blur();
        view.focus();
        if (lower === 'z' && !event.shiftKey) undo(view);
        else redo(view);
      }
      return;
    }
    const { atStart, atEnd } = caretEdges(cell);
    let handled = true;
    if (key === 'Escape') {
      leaveTable(view, block, 'after');
    } else if ((key === 'Backspace' || key === 'Delete') && selected) {
      for (const each of block.querySelectorAll<HTMLElement>(`.${SELECTED_CELL}`)) {
        each.setAttribute('data-raw', '');
        if (each.hasAttribute('data-editing')) {
          each.textContent = '';
          each.removeAttribute('data-editing');
          showRaw(each);
        } else showCell(view, each, '', columnAlignOf(block, positionOf(each).col));
      }
      clearSelection(block);
      writeNow(view, block);
    } else if (key === 'Tab') {
      go(cell, event.shiftKey ? -1 : 1, !event.shiftKey);
    } else if (key === 'Enter') {
      clearSelection(block);
      insertAtCaret(cell, '\n');
    } else if (key === 'Backspace' && atStart) {
      if (cellsOf(block)[0] === cell) leaveTable(view, block, 'before');
      else go(cell, -1, false);
    } else if (key === 'Delete' && atEnd) {
      if (cellsOf(block).at(-1) === cell) leaveTable(view, block, 'after');
      else go(cell, 1, true);
    } else if (key === 'ArrowUp') {
      vertical(cell, -1);
    } else if (key === 'ArrowDown') {
      vertical(cell, 1);
    } else handled = false;
    if (handled) event.preventDefault();
  });
}
