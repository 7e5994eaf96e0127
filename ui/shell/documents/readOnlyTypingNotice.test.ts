// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { settingsStore } from '../settings/store';
import { createDocumentStore } from './documentStore';
import { createReadOnlyTypingNotice, isTypingKey } from './readOnlyTypingNotice';

const HINT = 'This document is read-only. Click “Edit” at the top right to make changes';

function setup() {
  settingsStore.write('marlune.locale', 'en');
  const store = createDocumentStore(() => 'preview');
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  let modal = false;
  const notice = createReadOnlyTypingNotice({ store, notices, modalOpen: () => modal });
  const host = document.createElement('div');
  host.className = 'editor-host';
  host.innerHTML = '<div class="cm-content" contenteditable="false"></div><input class="inner">';
  document.body.replaceChildren(host);
  const press = (key: string, target: EventTarget = document.body, mods: Partial<KeyboardEventInit> = {}) =>
    notice.handleKey({ key, ctrlKey: false, metaKey: false, altKey: false, defaultPrevented: false, target, ...mods });
  const readOnlyTab = (text: string) => {
    const id = store.newTab(text);
    store.setDocumentOptions(id, { documentEditable: false });
    return id;
  };
  return { store, notices, press, readOnlyTab, host, setModal: (open: boolean) => (modal = open) };
}

describe('the notice on typing into a read-only document', () => {
  beforeEach(() => document.body.replaceChildren());

  it('speaks once per document, and never for an editable one', () => {
    const { store, notices, press, readOnlyTab } = setup();
    const first = readOnlyTab('one');
    expect(press('a')).toBe(true);
    expect(press('b')).toBe(false);
    expect(press('Enter')).toBe(false);
    readOnlyTab('two');
    expect(press('Backspace', document.querySelector('.cm-content')!)).toBe(true);
    store.newTab('editable');
    expect(press('c')).toBe(false);
    store.activateTab(first);
    expect(press('d')).toBe(false);
    expect(notices.info.mock.calls).toEqual([[HINT], [HINT]]);
  });

  it('leaves shortcuts, text fields of their own, dialogs and handled keys alone', () => {
    const { notices, press, readOnlyTab, setModal } = setup();
    readOnlyTab('text');
    expect(press('c', document.body, { ctrlKey: true })).toBe(false);
    expect(press('ArrowDown')).toBe(false);
    expect(press('x', document.querySelector('.inner')!)).toBe(false);
    expect(press('x', document.body, { defaultPrevented: true } as never)).toBe(false);
    setModal(true);
    expect(press('x')).toBe(false);
    setModal(false);
    expect(press(' ')).toBe(true);
    expect(notices.info).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a', true],
    ['中', true],
    ['😀', true],
    [' ', true],
    ['Delete', true],
    ['Escape', false],
    ['F5', false],
    ['Shift', false],
    ['PageDown', false],
  ])('%j is typing: %s', (key, typing) => {
    expect(isTypingKey({ key, ctrlKey: false, metaKey: false, altKey: false })).toBe(typing);
  });
});
