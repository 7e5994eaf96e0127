/**
 * The table model of pipe tables: parsing a table's text, writing a model back as a freshly
 * formatted table, and the structural operations on rows, columns and alignments.
 */

/** A column's alignment. */
export type TableAlign = 'left' | 'center' | 'right';

/** A table: header cells, body rows and column alignments; cells hold their Markdown. */
export interface TableModel {
  header: string[];
  rows: string[][];
  aligns: TableAlign[];
}

/** A cell by row (0 is the header, k ≥ 1 body row k) and column. */
export interface TableCell {
  row: number;
  col: number;
}

const DELIMITER_ROW = /^\|?(\s*:?-+:?\s*\|)+(\s*:?-+:?\s*)?\|?\s*$/;

/** Whether a trimmed line is a delimiter row. */
export function isDelimiterRow(line: string): boolean {
  return DELIMITER_ROW.test(line.trim());
}

/** The cells of one table line: escaped pipes become plain pipes, each cell trimmed. */
export function splitCells(line: string): string[] {
  let text = line.trim();
  if (text.startsWith('|')) text = text.slice(1);
  if (text.endsWith('|') && !text.endsWith('\\|')) text = text.slice(0, -1);
  return text.split(/(?<!\\)\|/).map((cell) => cell.replace(/\\\|/g, '|').trim());
}

/** The column count: the widest of header, alignments and rows, at least 1. */
export function columnCount(model: TableModel): number {
  return Math.max(1, model.header.length, model.aligns.length, ...model.rows.map((row) => row.length));
}

function alignOf(cell: string): TableAlign {
  const text = cell.trim();
  if (text.startsWith(':') && text.endsWith(':') && text.length > 1) return 'center';
  return text.endsWith(':') ? 'right' : 'left';
}

const pad = <T>(list: T[], length: number, fill: T): T[] => [...list, ...Array<T>(Math.max(0, length - list.length)).fill(fill)];

/** The model of a table's text (an empty model for fewer than two non-blank lines). */
export function parseTable(text: string): TableModel {
  const lines = text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== '');
  if (lines.length < 2) return { header: [], rows: [], aligns: [] };
  const header = splitCells(lines[0]);
  const delimited = isDelimiterRow(lines[1]);
  const aligns = delimited ? splitCells(lines[1]).map(alignOf) : [];
  const rows = lines.slice(delimited ? 2 : 1).map(splitCells);
  const columns = columnCount({ header, rows, aligns });
  return { header: pad(header, columns, ''), rows: rows.map((row) => pad(row, columns, '')), aligns: pad(aligns, columns, 'left') };
}

function cellText(cell: string): string {
  return cell.replace(/\|/g, '\\|').replace(/\r\n|\r|\n/g, '<br>').trim();
}

function rowLine(cells: string[], columns: number): string {
  return `| ${pad(cells, columns, '').map(cellText).join(' | ')} |`;
}

const DELIMITERS: Record<TableAlign, string> = { left: '---', center: ':---:', right: '---:' };

/** The model as a formatted table: header, delimiter row and body rows, cells not padded to a width. */
export function formatTable(model: TableModel): string {
  const columns = columnCount(model);
  const header = model.header.length ? model.header : Array<string>(columns).fill('');
  const delimiter = `| ${pad(model.aligns, columns, 'left').map((align) => DELIMITERS[align]).join(' | ')} |`;
  return [rowLine(header, columns), delimiter, ...model.rows.map((row) => rowLine(row, columns))].join('\n');
}

/** An empty table of `rows` rows (the header counted) and `columns` columns. */
export function emptyTable(rows: number, columns: number): TableModel {
  const r = Math.max(1, Math.floor(rows));
  const c = Math.max(1, Math.floor(columns));
  const blank = () => Array<string>(c).fill('');
  return { header: blank(), rows: Array.from({ length: r - 1 }, blank), aligns: Array<TableAlign>(c).fill('left') };
}

/** The structural operations. */
export type TableOperation =
  | 'rowAbove'
  | 'rowBelow'
  | 'rowDelete'
  | 'colLeft'
  | 'colRight'
  | 'colDelete'
  | 'alignLeft'
  | 'alignCenter'
  | 'alignRight';

/** An operation's result: the new model and the cell to focus, or null when it does nothing. */
export type OperationResult = { model: TableModel; focus: TableCell } | null;

function copyModel(model: TableModel): TableModel {
  return { header: [...model.header], rows: model.rows.map((row) => [...row]), aligns: [...model.aligns] };
}

/** Runs `operation` at `cell` on a copy of `model`. */
export function applyTableOperation(model: TableModel, operation: TableOperation, { row, col }: TableCell): OperationResult {
  const next = copyModel(model);
  const columns = columnCount(model);
  const blank = () => Array<string>(columns).fill('');
  const everyRow = (change: (cells: string[]) => void) => [next.header, ...next.rows].forEach(change);
  switch (operation) {
    case 'rowAbove':
      if (row === 0) {
        next.rows.unshift(next.header);
        next.header = blank();
      } else {
        next.rows.splice(row - 1, 0, blank());
      }
      return { model: next, focus: { row, col } };
    case 'rowBelow':
      next.rows.splice(row, 0, blank());
      return { model: next, focus: { row: row + 1, col } };
    case 'rowDelete':
      if (row === 0) {
        if (next.rows.length === 0) return null;
        next.header = next.rows.shift()!;
        return { model: next, focus: { row: 0, col } };
      }
      next.rows.splice(row - 1, 1);
      return { model: next, focus: { row: Math.min(row, next.rows.length), col } };
    case 'colLeft':
    case 'colRight': {
      const at = operation === 'colLeft' ? col : col + 1;
      everyRow((cells) => cells.splice(at, 0, ''));
      next.aligns.splice(at, 0, 'left');
      return { model: next, focus: { row, col: at } };
    }
    case 'colDelete':
      if (columns <= 1) return null;
      everyRow((cells) => cells.splice(col, 1));
      next.aligns.splice(col, 1);
      return { model: next, focus: { row, col: Math.min(col, columns - 2) } };
    default: {
      next.aligns = pad(next.aligns, col + 1, 'left');
      next.aligns[col] = operation === 'alignLeft' ? 'left' : operation === 'alignCenter' ? 'center' : 'right';
      return { model: next, focus: { row, col } };
    }
  }
}
