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
    const brand = await editor.browser.execute(() => document.querySelector('.startup-brand')?.textContent);
    expect(brand).toBe('Marlune');
    const size = await editor.browser.execute(() => [window.innerWidth, window.innerHeight]);
    expect(size).toEqual([1080, 720]);
  });
});
