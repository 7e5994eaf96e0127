// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';

import type { EditorHandle } from '../../editor/editorProps';
import { setLanguage } from '../settings/language';
import { DocumentAccessButton } from './DocumentAccessButton';
import { createDocumentStore } from './documentStore';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  act(() => setLanguage('en'));
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  act(() => setLanguage('zh'));
});

test('names the state it switches to, and an editable document takes the keyboard', async () => {
  const store = createDocumentStore(() => 'preview');
  const id = store.newTab('text');
  store.setDocumentOptions(id, { documentEditable: false });
  const editor = { resetContent: vi.fn(), focus: vi.fn() };
  const editors = new Map([[id, editor as unknown as EditorHandle]]);
  act(() => render(<DocumentAccessButton store={store} editors={editors} />, root));
  const button = () => root.querySelector<HTMLButtonElement>('.doc-access')!;
  expect(button().textContent).toBe('Edit');

  act(() => button().click());
  expect(store.find(id)!.documentEditable).toBe(true);
  expect(button().textContent).toBe('Read-only');
  await new Promise((frame) => requestAnimationFrame(frame));
  expect(editor.focus).toHaveBeenCalledTimes(1);

  act(() => button().click());
  expect(store.find(id)!.documentEditable).toBe(false);
  expect(button().textContent).toBe('Edit');
});
