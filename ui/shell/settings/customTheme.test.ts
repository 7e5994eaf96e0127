// @vitest-environment happy-dom
// Whole sheets are scoped by the browser's own parser: that is proven in the real web view (e2e/themes).
import { afterEach, describe, expect, it } from 'vitest';

import { applyCustomCss, CUSTOM_CSS_ELEMENT_ID, scopeSelector, setCustomCssPath } from './customTheme';

describe('custom style sheet', () => {
  afterEach(() => setCustomCssPath(undefined));

  it.each([
    ['body', '.editor-host'],
    [':root', '.editor-host'],
    ['HTML', '.editor-host'],
    ['h1', '.editor-host h1'],
    ['body > p', '.editor-host > p'],
    ['body.dark p', '.editor-host.dark p'],
    ['bodyish', '.editor-host bodyish'],
    ['.editor-host .cm-line', '.editor-host .cm-line'],
    ['  ', ''],
  ])('scopes %j as %j', (selector, scoped) => {
    expect(scopeSelector(selector)).toBe(scoped);
  });

  it('keeps only the answer for the latest path, and nothing when the file cannot be read', async () => {
    const host = document.createElement('div');
    document.body.appendChild(host);
    const answers = new Map<string, (text: string) => void>();
    const read = (path: string) => new Promise<string>((resolve) => answers.set(path, resolve));
    setCustomCssPath('/a.css');
    applyCustomCss(host, read);
    setCustomCssPath('/b.css');
    applyCustomCss(host, read);
    answers.get('/b.css')!('h2 { color: blue; }');
    answers.get('/a.css')!('h1 { color: red; }');
    await Promise.resolve();
    const styles = host.querySelectorAll(`style#${CUSTOM_CSS_ELEMENT_ID}`);
    expect(styles.length).toBe(1);
    expect(styles[0].textContent).toBe('.editor-host h2 { color: blue; }');

    applyCustomCss(host, () => Promise.reject(new Error('file_not_found')));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(host.querySelector('style')).toBeNull();
    setCustomCssPath(undefined);
    applyCustomCss(host, read);
    expect(host.querySelector('style')).toBeNull();
  });
});
