// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { createDocumentStore } from '../documents/documentStore';
import { reloadActiveTab } from './reloadAction';
import { ReloadDialogHost } from './ReloadDialog';
import { reloadDialogOpen } from './reloadDialogState';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => reloadDialogOpen.set(false));
  act(() => render(null, root));
  root.remove();
});

function showDialog(onReload = vi.fn()) {
  act(() => render(<ReloadDialogHost onReload={onReload} />, root));
  act(() => reloadDialogOpen.set(true));
  return onReload;
}

describe('the reload dialog', () => {
  test.each([
    ['Keep Current', () => root.querySelector<HTMLButtonElement>('[data-choice="keep"]')!.click()],
    ['Escape', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }))],
    ['a press on the backdrop', () => root.querySelector('.modal-backdrop')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))],
  ])('%s closes it without reloading', (_case, choose) => {
    const onReload = showDialog();
    act(() => choose());
    expect(reloadDialogOpen.get()).toBe(false);
    expect(root.querySelector('.reload-dialog')).toBeNull();
    expect(onReload).not.toHaveBeenCalled();
  });

  test('the keyboard starts on Keep Current, so Enter typed on keeps the edits', () => {
    showDialog();
    expect(document.activeElement?.getAttribute('data-choice')).toBe('keep');
  });

  test('Reload asks for the reload', () => {
    const onReload = showDialog();
    act(() => root.querySelector<HTMLButtonElement>('[data-choice="reload"]')!.click());
    expect(onReload).toHaveBeenCalledTimes(1);
  });
});

describe('reloading the active tab', () => {
  function setup(read: () => Promise<{ content: string }>) {
    const store = createDocumentStore(() => 'source');
    const id = store.openTab('/notes/a.md', 'old', DEFAULT_TEXT_ENCODING);
    store.updateContent(id, 'my edits');
    store.setExternalStatus(id, 'conflict');
    const notices = { success: vi.fn(), error: vi.fn() };
    const closeDialog = vi.fn();
    const run = () =>
      reloadActiveTab({
        store,
        readTextFile: async () => ({ ...(await read()), encoding: DEFAULT_TEXT_ENCODING, fileIdentity: null }),
        closeDialog,
        notices,
      });
    return { store, id, notices, closeDialog, run };
  }

  test('takes the disk text, closes the dialog and says so', async () => {
    const { store, id, notices, closeDialog, run } = setup(async () => ({ content: 'theirs' }));
    await run();
    expect(store.find(id)).toMatchObject({ content: 'theirs', dirty: false, externalStatus: undefined, revision: 1 });
    expect(closeDialog).toHaveBeenCalled();
    expect(notices.success).toHaveBeenCalledTimes(1);
  });

  test('a failed read is shown, the dialog stays and the edits stay', async () => {
    const { store, id, notices, closeDialog, run } = setup(() => Promise.reject('permission denied'));
    await run();
    expect(store.find(id)).toMatchObject({ content: 'my edits', dirty: true, externalStatus: 'conflict' });
    expect(closeDialog).not.toHaveBeenCalled();
    expect(notices.error).toHaveBeenCalledWith('permission denied');
  });
});
