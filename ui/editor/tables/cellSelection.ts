/**
 * Selected table cells as text: per row the selected cells' plain text joined by a tab, the
 * rows joined by line breaks.
 */
import { renderCell, withAlign } from './cellRender';

const SELECTED = '.md-table-cell-selected';

/** The plain text of a cell's Markdown as it is displayed. */
export function cellPlainText(markdown: string): string {
  const holder = document.createElement('div');
  holder.innerHTML = renderCell(markdown);
  for (const br of holder.querySelectorAll('br')) br.replaceWith('\n');
  return (holder.textContent ?? '').replace(/\u00a0/g, ' ');
}

/** The text of the selected cells of a table block, or null without selected cells. */
export function selectedCellsText(block: HTMLElement): string | null {
  const rows: string[] = [];
  for (const tr of block.querySelectorAll('tr')) {
    const cells = Array.from(tr.querySelectorAll<HTMLElement>(SELECTED));
    if (cells.length === 0) continue;
    rows.push(cells.map((cell) => cellPlainText(withAlign(cell.getAttribute('data-raw') ?? '', null))).join('\t'));
  }
  return rows.length ? rows.join('\n') : null;
}
