/**
 * Preview blocks without a source: the horizontal rule (selectable) and the table, shown
 * read-only here (its cells are plain text of the Markdown cells).
 */
import type { EditorView } from '@codemirror/view';

import { handleMarginClicks, PreviewBlockWidget } from './previewBlockWidget';
import { makeSelectable } from './selectableBlock';

/** A horizontal rule. */
export class RuleBlockWidget extends PreviewBlockWidget {
  protected sameContent(): boolean {
    return true;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-hr-widget';
    block.setAttribute('role', 'separator');
    const line = document.createElement('div');
    line.className = 'md-hr-line';
    block.appendChild(line);
    makeSelectable(view, block);
    handleMarginClicks(view, block, line);
    return block;
  }
  protected refresh(): boolean {
    return true;
  }
}

/** Splits a table row into its cells' text (escaped pipes stay in the cell). */
export function tableCells(line: string): string[] {
  let row = line.trim();
  if (row.startsWith('|')) row = row.slice(1);
  if (row.endsWith('|') && !row.endsWith('\\|')) row = row.slice(0, -1);
  return row.split(/(?<!\\)\|/).map((cell) => cell.trim().replace(/\\\|/g, '|'));
}

/** The alignment of each column from the delimiter row. */
export function tableAlignments(delimiter: string): (string | null)[] {
  return tableCells(delimiter).map((cell) => {
    const left = cell.startsWith(':');
    const right = cell.endsWith(':');
    return left && right ? 'center' : right ? 'right' : left ? 'left' : null;
  });
}

/** A table (read-only rendering). */
export class TableBlockWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly text: string,
  ) {
    super(from, to);
  }
  protected sameContent(other: TableBlockWidget): boolean {
    return other.text === this.text;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-table-widget';
    block.appendChild(this.table());
    makeSelectable(view, block);
    return block;
  }
  private table(): HTMLTableElement {
    const [header = '', delimiter = '', ...rows] = this.text.split('\n');
    const alignments = tableAlignments(delimiter);
    const table = document.createElement('table');
    const row = (cells: string[], tag: 'th' | 'td') => {
      const tr = document.createElement('tr');
      cells.forEach((text, index) => {
        const cell = document.createElement(tag);
        cell.textContent = text;
        const align = alignments[index];
        if (align) cell.style.textAlign = align;
        tr.appendChild(cell);
      });
      return tr;
    };
    const head = document.createElement('thead');
    head.appendChild(row(tableCells(header), 'th'));
    const body = document.createElement('tbody');
    for (const line of rows) if (line.trim()) body.appendChild(row(tableCells(line), 'td'));
    table.append(head, body);
    return table;
  }
  protected refresh(element: HTMLElement): boolean {
    element.replaceChildren(this.table());
    return true;
  }
}
