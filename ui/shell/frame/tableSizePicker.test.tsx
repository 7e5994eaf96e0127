// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, test } from 'vitest';

import { t } from '../../locales';
import { createDialogService, DialogHost } from './dialogService';
import { clampTableCount, type TableSize } from './TableSizePicker';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

test.each([
  ['0', 1],
  ['40', 30],
  ['abc', 1],
  ['2.7', 2],
  [12, 12],
])('a count of %j becomes %i', (value, count) => {
  expect(clampTableCount(value)).toBe(count);
});

function open() {
  const service = createDialogService();
  act(() => render(<DialogHost service={service} />, root));
  const answers: (TableSize | null)[] = [];
  act(() => void service.pickTableSize().then((size) => answers.push(size)));
  return answers;
}
const box = () => root.querySelector('.table-picker__box') as HTMLElement;
const key = (k: string) => act(() => void box().dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true })));
const label = () => root.querySelector('.table-picker__label')?.textContent;

test('hovering selects, marks the cells and a click confirms', async () => {
  const answers = open();
  expect(label()).toBe(t('tablePicker.hint'));
  const cell = root.querySelector('[data-row="2"][data-col="3"]')!;
  act(() => void cell.dispatchEvent(new MouseEvent('mouseover', { bubbles: true })));
  act(() => void cell.dispatchEvent(new MouseEvent('mouseenter')));
  expect(label()).toBe(t('tablePicker.size', { rows: 3, cols: 4 }));
  expect(root.querySelectorAll('.table-picker__cell.is-active')).toHaveLength(12);
  act(() => void cell.dispatchEvent(new MouseEvent('click', { bubbles: true })));
  await Promise.resolve();
  expect(answers).toEqual([{ rows: 3, columns: 4 }]);
});

test('arrow keys select from 1 × 1 and Enter confirms; the fields follow', async () => {
  const answers = open();
  key('ArrowDown');
  key('ArrowDown');
  key('ArrowRight');
  key('ArrowLeft');
  key('ArrowLeft');
  expect((root.querySelector('input[name="table-rows"]') as HTMLInputElement).value).toBe('2');
  key('Enter');
  await Promise.resolve();
  expect(answers).toEqual([{ rows: 2, columns: 1 }]);
});

test('Insert without a selection takes the clamped fields', async () => {
  const answers = open();
  const rows = root.querySelector('input[name="table-rows"]') as HTMLInputElement;
  act(() => {
    rows.value = '40';
    rows.dispatchEvent(new Event('input', { bubbles: true }));
  });
  act(() => (Array.from(root.querySelectorAll('button')).find((b) => b.textContent === t('tablePicker.confirm')) as HTMLButtonElement).click());
  await Promise.resolve();
  expect(answers).toEqual([{ rows: 30, columns: 3 }]);
});
