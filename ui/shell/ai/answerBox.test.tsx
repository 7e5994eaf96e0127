// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { expect, test } from 'vitest';

import { AnswerBox } from './AnswerBox';

function mount() {
  const root = document.createElement('div');
  document.body.appendChild(root);
  const edits: string[] = [];
  const show = (text: string, busy: boolean) =>
    act(() => render(<AnswerBox text={text} busy={busy} label="Result" onEdit={(t) => edits.push(t)} />, root));
  return { root, edits, show };
}

test('the finished answer stays the streamed text, not a new text box, until the user goes to edit it', () => {
  const { root, show } = mount();
  show('First ', true);
  const streamed = root.querySelector('[role=textbox]')!;
  const firstPiece = streamed.firstElementChild!.firstChild;
  expect(streamed.getAttribute('aria-readonly')).toBe('true');
  show('First answer \n', true);
  show('First answer', false);
  expect(root.querySelector('textarea')).toBeNull();
  expect(root.querySelector('[role=textbox]')).toBe(streamed);
  expect(streamed.firstElementChild!.firstChild).toBe(firstPiece);
  expect(streamed.textContent).toBe('First answer');
  expect(streamed.getAttribute('aria-readonly')).toBe('false');
});

/** A click at (1, 1) in the box, given a text area of 100 by 100 px (the test's page lays nothing out). */
function clickInto(box: Element) {
  Object.defineProperties(box, { clientWidth: { value: 100 }, clientHeight: { value: 100 } });
  box.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, clientX: 1, clientY: 1 }));
}

const focus = (box: Element) => (box as HTMLElement).focus();
const nothing = () => {};

test.each([
  ['a click in the text', clickInto, clickInto],
  ['the keyboard focus', nothing, focus],
  ['the focus it took while streaming', focus, nothing],
])('%s turns the finished answer into the focused text box, whose edits are reported', (_, whileStreaming, once) => {
  const { root, edits, show } = mount();
  show('An answer', true);
  act(() => {
    whileStreaming(root.querySelector('[role=textbox]')!);
  });
  // Nothing can be edited while it streams.
  expect(root.querySelector('textarea')).toBeNull();
  show('An answer', false);
  act(() => {
    once(root.querySelector('[role=textbox]')!);
  });
  const area = root.querySelector('textarea')!;
  expect(area.value).toBe('An answer');
  expect(document.activeElement).toBe(area);
  area.value = 'An edited answer';
  act(() => {
    area.dispatchEvent(new InputEvent('input', { bubbles: true }));
  });
  expect(edits).toEqual(['An edited answer']);
});
