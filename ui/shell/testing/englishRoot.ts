/**
 * A page element to render components into, in English, made fresh for every test of the file
 * that calls it (and cleared, with the language set back, after each).
 */
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach } from 'vitest';

import { setLanguage } from '../settings/language';

/** Registers the set-up; the answer gives the current test's element. */
export function useEnglishRoot(): () => HTMLElement {
  let root: HTMLElement;
  beforeEach(() => {
    root = document.createElement('div');
    document.body.appendChild(root);
    act(() => setLanguage('en'));
  });
  afterEach(() => {
    act(() => render(null, root));
    root.remove();
    act(() => setLanguage('zh'));
  });
  return () => root;
}
