/**
 * The table size picker: a 12 × 12 grid chosen by pointer or arrow keys, and a custom size
 * of up to 30 × 30 typed in two fields.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import { t } from '../../locales';
import { confirmOnEnter } from './DialogButtons';
import { Modal } from './Modal';

/** The grid's size. */
export const PICKER_GRID = 12;
/** The largest number of rows or columns. */
export const MAX_TABLE_SIZE = 30;

/** A table size. */
export interface TableSize {
  rows: number;
  columns: number;
}

/** A typed or chosen count made whole and kept within 1 to 30 (not a number: 1). */
export function clampTableCount(value: number | string): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n < 1) return 1;
  return Math.min(MAX_TABLE_SIZE, n);
}

interface CountFieldProps {
  name: string;
  label: string;
  value: string;
  onInput: (value: string) => void;
  onEnter: () => void;
}

/** One of the two number fields of the custom size. */
function CountField({ name, label, value, onInput, onEnter }: CountFieldProps) {
  return (
    <input
      class="text-field"
      type="number"
      name={name}
      min={1}
      max={MAX_TABLE_SIZE}
      aria-label={label}
      title={label}
      value={value}
      onInput={(event) => onInput(event.currentTarget.value)}
      onKeyDown={confirmOnEnter(onEnter)}
    />
  );
}

/** Props of `TableSizePicker`. */
export interface TableSizePickerProps {
  /** The chosen size, or null when cancelled. */
  onClose: (size: TableSize | null) => void;
}

export function TableSizePicker({ onClose }: TableSizePickerProps) {
  const [selected, setSelected] = useState<TableSize | null>(null);
  const [rowsField, setRowsField] = useState('3');
  const [colsField, setColsField] = useState('3');
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.focus(), []);

  const select = (rows: number | string, columns: number | string) => {
    const size = { rows: clampTableCount(rows), columns: clampTableCount(columns) };
    setSelected(size);
    setRowsField(String(size.rows));
    setColsField(String(size.columns));
  };
  const confirm = () => onClose(selected ?? { rows: clampTableCount(rowsField), columns: clampTableCount(colsField) });

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target instanceof HTMLInputElement || event.isComposing) return;
    const moves: Record<string, [number, number]> = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    if (event.key !== 'Enter' && !(event.key in moves)) return;
    event.preventDefault();
    if (!selected) return select(1, 1);
    if (event.key === 'Enter') return confirm();
    const [dr, dc] = moves[event.key];
    select(selected.rows + dr, selected.columns + dc);
  };
  // Enter in a field selects the typed size; it does not confirm.
  const fieldEnter = () => select(rowsField, colsField);

  return (
    <Modal class="table-picker" labelledBy="table-picker-title" onCancel={() => onClose(null)}>
      <div ref={box} tabIndex={-1} class="table-picker__box" onKeyDown={onKeyDown}>
        <h2 id="table-picker-title" class="modal__title">
          {t('tablePicker.title')}
        </h2>
        <div class="table-picker__grid" onMouseEnter={() => selected ?? select(1, 1)}>
          {Array.from({ length: PICKER_GRID * PICKER_GRID }, (_, i) => {
            const row = Math.floor(i / PICKER_GRID);
            const col = i % PICKER_GRID;
            const active = !!selected && row < selected.rows && col < selected.columns;
            return (
              <div
                key={i}
                class={active ? 'table-picker__cell is-active' : 'table-picker__cell'}
                data-row={row}
                data-col={col}
                onMouseEnter={() => select(row + 1, col + 1)}
                onClick={() => onClose({ rows: row + 1, columns: col + 1 })}
              />
            );
          })}
        </div>
        <p class="table-picker__label">
          {selected ? t('tablePicker.size', { rows: selected.rows, cols: selected.columns }) : t('tablePicker.hint')}
        </p>
        <div class="table-picker__custom">
          <span>{t('tablePicker.customSize')}</span>
          <CountField name="table-rows" label={t('tablePicker.rows')} value={rowsField} onInput={setRowsField} onEnter={fieldEnter} />
          <span>×</span>
          <CountField name="table-cols" label={t('tablePicker.cols')} value={colsField} onInput={setColsField} onEnter={fieldEnter} />
          <button type="button" class="button button--primary" onClick={confirm}>
            {t('tablePicker.confirm')}
          </button>
        </div>
      </div>
    </Modal>
  );
}
