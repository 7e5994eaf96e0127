// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { settingsStore } from '../settings/store';
import type { DocumentActions } from './documentActions';
import { createDocumentStore } from './documentStore';
import { TabBar } from './TabBar';

let root: HTMLElement;
beforeEach(() => {
  settingsStore.write('marlune.locale', 'en');
  root = document.createElement('div');
  document.body.append(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

function mount() {
  const store = createDocumentStore();
  const ids = ['/n/a.md', '/n/b.md', '/n/c.md'].map((path) => store.openTab(path, path, DEFAULT_TEXT_ENCODING));
  const actions = {
    activateFromTabBar: vi.fn((id: string) => store.activateTab(id)),
    handleCloseFile: vi.fn(async () => undefined),
    handleNewFile: vi.fn(),
  } as unknown as DocumentActions;
  act(() => render(<TabBar store={store} actions={actions} />, root));
  const tabs = () => [...root.querySelectorAll<HTMLElement>('.doc-tab')];
  return { store, ids, actions, tabs };
}

describe('tab bar', () => {
  it('shows each tab with its name, path tooltip and unsaved marker', () => {
    const { store, ids, tabs } = mount();
    act(() => store.updateContent(ids[1], 'changed'));
    expect(tabs().map((tab) => tab.querySelector('.doc-tab__name')!.textContent)).toEqual(['a.md', 'b.md', 'c.md']);
    expect(tabs()[1].title).toBe('/n/b.md');
    expect(tabs().map((tab) => tab.querySelector('.doc-tab__dirty')?.getAttribute('aria-label') ?? null)).toEqual([null, 'Unsaved', null]);
    expect(tabs()[2].getAttribute('aria-selected')).toBe('true');
  });

  it('the close button closes its own tab', () => {
    const { ids, actions, tabs } = mount();
    const close = tabs()[0].querySelector<HTMLButtonElement>('.doc-tab__close')!;
    expect(close.getAttribute('aria-label')).toBe('Close a.md');
    act(() => close.click());
    expect(actions.handleCloseFile).toHaveBeenCalledWith(ids[0]);
  });

  it.each([
    ['ArrowRight', 2, 0],
    ['ArrowLeft', 0, 2],
    ['Home', 2, 0],
    ['End', 0, 2],
  ])('%s from tab %i activates tab %i', (key, from, to) => {
    const { store, ids, tabs } = mount();
    act(() => store.activateTab(ids[from]));
    act(() => {
      tabs()[from].dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
    });
    expect(store.getState().activeId).toBe(ids[to]);
  });
});
