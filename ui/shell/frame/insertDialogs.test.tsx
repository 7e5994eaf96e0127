// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';

import type { ImageChoice, LinkChoice } from '../../editor/formatting/insertions';
import { createDialogService, DialogHost } from './dialogService';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const field = (name: string) => root.querySelector(`input[name="${name}"]`) as HTMLInputElement;
const buttons = () => Array.from(root.querySelectorAll('.modal__buttons button')) as HTMLButtonElement[];
function type(input: HTMLInputElement, value: string) {
  act(() => {
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
function enter(input: HTMLInputElement) {
  act(() => {
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
  });
}

describe('the link dialog', () => {
  test.each([
    ['a bare host gets https://', 'site', 'example.com/a', { text: 'site', url: 'https://example.com/a' }],
    ['a path from the root stays', '', '/docs/a.md', { text: '/docs/a.md', url: '/docs/a.md' }],
    ['a scheme stays', 'mail', 'mailto:me@x.org', { text: 'mail', url: 'mailto:me@x.org' }],
  ])('%s', async (_name, text, url, expected) => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let answer: LinkChoice | null | undefined;
    act(() => void service.pickLink(text).then((choice) => (answer = choice)));
    expect(document.activeElement).toBe(field(text ? 'link-url' : 'link-text'));
    expect(field('link-url').value).toBe('https://');
    type(field('link-url'), url);
    enter(field('link-url'));
    await Promise.resolve();
    expect(answer).toEqual(expected);
  });

  test('a blank URL keeps the dialog open; Cancel answers null', async () => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let answer: LinkChoice | null | undefined;
    act(() => void service.pickLink('x').then((choice) => (answer = choice)));
    type(field('link-url'), '   ');
    enter(field('link-url'));
    await Promise.resolve();
    expect(answer).toBeUndefined();
    expect(field('link-url')).not.toBeNull();
    act(() => buttons()[0].click());
    await Promise.resolve();
    expect(answer).toBeNull();
  });
});

describe('the image dialog', () => {
  test('OK waits for a path; Browse fills it; the alternative text is kept as typed', async () => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let answer: ImageChoice | null | undefined;
    act(() => void service.pickImage(' alt ', async () => 'img/a.png').then((choice) => (answer = choice)));
    expect(document.activeElement).toBe(field('image-alt'));
    expect(buttons()[1].disabled).toBe(true);
    await act(async () => {
      (Array.from(root.querySelectorAll('button')).find((b) => b.textContent?.endsWith('…')) as HTMLButtonElement).click();
      await Promise.resolve();
    });
    expect(field('image-path').value).toBe('img/a.png');
    expect(buttons()[1].disabled).toBe(false);
    act(() => buttons()[1].click());
    await Promise.resolve();
    expect(answer).toEqual({ alt: ' alt ', path: 'img/a.png' });
  });
});
