/**
 * The table block's toolbar: a rows/columns menu, three alignment buttons and a delete button.
 * Pressing a control never takes the focus from the cell being edited.
 */
import type { Translate } from '../livePreview/unitBuilder';
import type { TableOperation } from './tableModel';

/** What a toolbar control does. */
export type ToolbarAction = TableOperation | 'delete';

const MENU_ENTRIES: [TableOperation, string, boolean][] = [
  ['rowBelow', 'table.toolbar.insertRowBelow', false],
  ['rowAbove', 'table.toolbar.insertRowAbove', false],
  ['rowDelete', 'table.toolbar.deleteRow', true],
  ['colLeft', 'table.toolbar.insertColLeft', false],
  ['colRight', 'table.toolbar.insertColRight', false],
  ['colDelete', 'table.toolbar.deleteCol', true],
];

const BUTTONS: [ToolbarAction, string, string][] = [
  ['alignLeft', 'table.toolbar.alignLeft', '⇤'],
  ['alignCenter', 'table.toolbar.alignCenter', '↔'],
  ['alignRight', 'table.toolbar.alignRight', '⇥'],
  ['delete', 'table.toolbar.delete', '✕'],
];

const OPEN = 'is-open';

/** Closes the rows/columns menus of every table. */
export function closeMenus(doc: Document): void {
  for (const menu of doc.querySelectorAll('.md-table-toolbar-menu.is-open')) menu.classList.remove(OPEN);
}

function control(tag: 'button', className: string, key: string, label: string, run: () => void): HTMLElement {
  const button = document.createElement(tag);
  button.type = 'button';
  button.className = className;
  button.setAttribute('data-i18n', key);
  button.textContent = label;
  button.addEventListener('mousedown', (event) => {
    event.preventDefault();
    event.stopPropagation();
  });
  button.addEventListener('click', (event) => {
    event.preventDefault();
    event.stopPropagation();
    run();
  });
  return button;
}

/** The toolbar; `run` performs an action. */
export function buildToolbar(t: Translate, run: (action: ToolbarAction) => void): HTMLElement {
  const toolbar = document.createElement('div');
  toolbar.className = 'md-table-toolbar';
  const menu = document.createElement('div');
  menu.className = 'md-table-toolbar-menu';
  for (const [action, key, danger] of MENU_ENTRIES) {
    const entry = control('button', 'md-table-toolbar-menu-item', key, '', () => run(action));
    entry.setAttribute('data-table-action', action);
    if (danger) entry.classList.add('md-table-toolbar-menu-danger');
    menu.appendChild(entry);
  }
  const rows = control('button', 'md-table-toolbar-button md-table-toolbar-rows', 'table.toolbar.rows', '▦', () => {
    const open = !menu.classList.contains(OPEN);
    closeMenus(toolbar.ownerDocument);
    menu.classList.toggle(OPEN, open);
  });
  const group = document.createElement('span');
  group.className = 'md-table-toolbar-group';
  group.append(rows, menu);
  toolbar.appendChild(group);
  for (const [action, key, icon] of BUTTONS) {
    const button = control('button', 'md-table-toolbar-button', key, icon, () => run(action));
    button.setAttribute('data-table-action', action);
    if (action === 'delete') button.classList.add('md-table-toolbar-delete');
    toolbar.appendChild(button);
  }
  translateToolbar(toolbar, t);
  return toolbar;
}

/** Writes the toolbar's texts (menu entries show them, buttons carry them as titles). */
export function translateToolbar(root: HTMLElement, t: Translate): void {
  for (const element of root.querySelectorAll<HTMLElement>('[data-i18n]')) {
    const text = t(element.getAttribute('data-i18n')!);
    if (element.classList.contains('md-table-toolbar-menu-item')) element.textContent = text;
    else element.title = text;
    element.setAttribute('aria-label', text);
  }
}
