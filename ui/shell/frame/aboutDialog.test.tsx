// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { AboutDialog, REPOSITORY_URL } from './AboutDialog';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

describe('AboutDialog', () => {
  test.each([
    [async () => '1.2.3', '版本 1.2.3'],
    [async () => Promise.reject(new Error('no shell')), null],
  ])('the version line (%#)', async (loadVersion, expected) => {
    const openUrl = vi.fn(async () => Promise.reject(new Error('no opener')));
    const onClose = vi.fn();
    act(() => render(<AboutDialog onClose={onClose} loadVersion={loadVersion} openUrl={openUrl} />, root));
    expect(root.querySelector('.about-dialog__version')).toBeNull();
    await flush();
    expect(root.querySelector('.about-dialog__version')?.textContent ?? null).toBe(expected);
    act(() => root.querySelector<HTMLElement>('.link-button')!.click());
    await flush();
    expect(openUrl).toHaveBeenCalledWith(REPOSITORY_URL);
    act(() => root.querySelector<HTMLElement>('.button--primary')!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
