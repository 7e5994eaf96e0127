// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, expect, test, vi } from 'vitest';

import type { EditorHandle } from '../../editor/editorProps';
import { useEnglishRoot } from '../testing/englishRoot';
import { DocumentAccessButton } from './DocumentAccessButton';
import { createDocumentStore } from './documentStore';

const currentRoot = useEnglishRoot();
let root: HTMLElement;
beforeEach(() => {
  root = currentRoot();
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
