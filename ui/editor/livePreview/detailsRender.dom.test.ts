// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';

import { holdsMarkdown, renderMarkdownInside } from './detailsRender';

const SOURCE = '<details>\n<summary>More</summary>\n\nBody **b**\n\n</details>';

/** A preview element in the page showing the first, safe rendering, its details open or closed. */
function preview(open = true): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = '<details><summary>More</summary>Body **b**</details>';
  element.querySelector('details')!.open = open;
  document.body.append(element);
  return element;
}

/** Opens the preview's details as a click on the summary does. */
function open(element: HTMLElement): void {
  const details = element.querySelector('details')!;
  details.open = true;
  details.dispatchEvent(new Event('toggle'));
}

/** A renderer whose answers the test releases. */
function heldRenderer() {
  const answers: ((html: string) => void)[] = [];
  return { toHtml: () => new Promise<string>((resolve) => answers.push(resolve)), answers };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('Markdown inside an HTML block', () => {
  test.each([
    [SOURCE, true],
    ['<details>\n<summary>S</summary>\nbody\n</details>', false],
    ['<div>\n\n**not details**\n\n</div>', false],
  ])('%j holds Markdown: %s', (html, expected) => {
    expect(holdsMarkdown(html)).toBe(expected);
  });

  test('the rendered Markdown replaces the first preview safely, keeping which details are open', async () => {
    const element = preview();
    const renderer = heldRenderer();
    let done = 0;
    renderMarkdownInside(element, SOURCE, null, (path) => path, () => done++, renderer.toHtml);
    renderer.answers[0]('<details><summary>More</summary><p>Body <strong>b</strong></p><img src="x" onerror="alert(1)"><script>x()</script></details>');
    await settle();
    expect(element.querySelector('strong')?.textContent).toBe('b');
    expect(element.querySelector('details')!.open).toBe(true);
    expect(element.querySelector('script') === null && !element.innerHTML.includes('onerror')).toBe(true);
    expect(done).toBe(1);
  });

  test.each([
    ['a newer render started', (element: HTMLElement, render: () => void) => render()],
    ['the preview was rebuilt', (element: HTMLElement) => element.replaceChildren(document.createElement('p'))],
    ['the block left the page', (element: HTMLElement) => element.remove()],
  ])('a late answer is dropped when %s', async (_case, meanwhile) => {
    const element = preview();
    const renderer = heldRenderer();
    const render = () => renderMarkdownInside(element, SOURCE, null, (path) => path, () => {}, renderer.toHtml);
    render();
    meanwhile(element, render);
    renderer.answers[0]('<p><strong>stale</strong></p>');
    await settle();
    expect(element.querySelector('strong')).toBeNull();
  });

  test('a closed element is rendered only once it opens, with the source it holds then', async () => {
    const element = preview(false);
    const asked: string[] = [];
    const toHtml = async (markdown: string) => (asked.push(markdown), '<details><summary>More</summary><p><strong>b</strong></p></details>');
    renderMarkdownInside(element, '<details>\n<summary>More</summary>\n\nold\n\n</details>', null, (path) => path, () => {}, toHtml);
    renderMarkdownInside(element, SOURCE, null, (path) => path, () => {}, toHtml);
    element.querySelector('details')!.dispatchEvent(new Event('toggle'));
    await settle();
    expect(asked).toEqual([]);
    open(element);
    await settle();
    expect(asked).toEqual([SOURCE]);
    expect(element.querySelector('details strong')?.textContent).toBe('b');
    expect(element.querySelector('details')!.open).toBe(true);
  });

  test('a failed render keeps the first preview', async () => {
    const element = preview();
    renderMarkdownInside(element, SOURCE, null, (path) => path, () => {}, () => Promise.reject(new Error('broken')));
    await settle();
    expect(element.querySelector('summary')?.textContent).toBe('More');
  });
});
