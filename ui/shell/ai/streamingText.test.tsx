// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { expect, test } from 'vitest';

import { StreamingText } from './StreamingText';

test('grows by appended pieces, keeping the nodes already shown; other text replaces them', () => {
  const root = document.createElement('div');
  const show = (text: string) => act(() => render(<StreamingText class="live" text={text} />, root));
  show('Hel');
  const box = root.querySelector('.live')!.firstElementChild!;
  const first = box.firstChild;
  show('Hello');
  show('Hello, world');
  expect(box.textContent).toBe('Hello, world');
  expect(box.childNodes).toHaveLength(3);
  expect(box.firstChild).toBe(first);
  show('Other');
  expect(box.textContent).toBe('Other');
  expect(box.childNodes).toHaveLength(1);
});
