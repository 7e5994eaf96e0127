// @vitest-environment happy-dom
import { afterEach, describe, expect, test, vi } from 'vitest';

import { installSelectAllKey } from './selectAllKey';

let stop: () => void = () => {};
afterEach(() => {
  stop();
  document.body.innerHTML = '';
});

/** Presses a key on an element made from `html` (its first element), inside the page. */
function press(html: string, init: KeyboardEventInit, found = true) {
  document.body.innerHTML = html;
  const selectDocument = vi.fn(() => found);
  stop = installSelectAllKey(selectDocument);
  const target = document.body.querySelector('[data-target]') ?? document.body;
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return { selected: selectDocument.mock.calls.length > 0, prevented: event.defaultPrevented };
}

const CTRL_A = { key: 'a', ctrlKey: true };

describe('Select All where no text has the keyboard', () => {
  test.each([
    ['the page', '<div></div>', CTRL_A],
    ['a button', '<button data-target>Edit</button>', CTRL_A],
    ['the status bar', '<footer class="statusbar"><span data-target>12 words</span></footer>', CTRL_A],
    ['Command+A on a button', '<button data-target>Edit</button>', { key: 'a', metaKey: true }],
  ])('on %s selects the active document instead of the page', (_where, html, init) => {
    expect(press(html, init)).toEqual({ selected: true, prevented: true });
  });

  test.each([
    ['a text field', '<input data-target>', CTRL_A],
    ['a text area', '<textarea data-target></textarea>', CTRL_A],
    ['an editor', '<div class="cm-editor"><div class="cm-content" data-target></div></div>', CTRL_A],
    ['editable content', '<div contenteditable="true"><p data-target>x</p></div>', CTRL_A],
    ['Ctrl+Shift+A', '<button data-target>Edit</button>', { key: 'A', ctrlKey: true, shiftKey: true }],
    ['A alone', '<button data-target>Edit</button>', { key: 'a' }],
  ])('leaves %s alone', (_where, html, init) => {
    expect(press(html, init)).toEqual({ selected: false, prevented: false });
  });

  test('without a document to select the key goes on', () => {
    expect(press('<div></div>', CTRL_A, false)).toEqual({ selected: true, prevented: false });
  });
});
