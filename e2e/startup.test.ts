import { afterEach, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor | undefined;
afterEach(async () => {
  await editor?.close();
  editor = undefined;
});

describe('start-up', () => {
  it('opens the main window titled Marlune with the placeholder frame', async () => {
    editor = await startEditor();
    expect(await editor.browser.getTitle()).toBe('Marlune');
    // The placeholder frame gave way to the shell's own title bar, brand in the page's language.
    const brand = await editor.browser.execute(() => document.querySelector('.titlebar__brand')?.textContent);
    expect(brand).toBe('澜页');
    const size = await editor.browser.execute(() => [window.innerWidth, window.innerHeight]);
    expect(size).toEqual([1080, 720]);
  });
});

describe('the interface language', () => {
  it('switches the visible texts', async () => {
    editor = await startEditor();
    const texts = () =>
      editor!.browser.execute(() => [
        document.querySelector('.titlebar__brand')?.textContent,
        document.querySelector('.welcome h1, .welcome__title')?.textContent,
      ]);
    // The welcome screen shows once start-up has settled.
    await (await editor.browser.$('.welcome__title')).waitForDisplayed({ timeout: 10000 });
    const chinese = await texts();
    await editor.browser.execute(() => (window as any).__marluneTest.setLanguage('en'));
    await editor.browser.waitUntil(async () => (await texts())[1] === 'Welcome to Marlune', { timeout: 5000 });
    const english = await texts();
    expect(english[0]).toBe('Marlune');
    expect(chinese[1]).not.toBe(english[1]);
    expect(chinese[1]).toMatch(/[\u4e00-\u9fff]/);
  });
});
