// @vitest-environment happy-dom
/**
 * Pasted HTML too large to convert within the paste event: taken over at once, its Markdown
 * (or the plain text) inserted when the conversion answers. In a file of its own: the test
 * page slows down with every large payload pasted into it, which would slow the other paste
 * cases after these ones.
 */
import { afterEach, describe, expect, it, vi } from 'vitest';

import { markedDoc as cursorDoc } from '../testing/cursorDoc';
import { mountEditor, unmountAll } from '../testing/editorHarness';
import { dispatch, transfer } from '../testing/pasteEvents';

afterEach(unmountAll);

describe('HTML past the size converted in the page at once', () => {
  // A comment converts to nothing, so it makes any fixture large without changing its Markdown.
  const large = (html: string) => `${html}<!--${'x'.repeat(64 * 1024)}-->`;

  it.each([
    ['inserts its Markdown once converted, the cursor after it', '<p>One <b>bold</b> word</p>', 'One bold word', 'aOne **bold** word|b'],
    ['pastes the plain text when the HTML says no more', '<div><span>let</span>  x = 1;</div>', 'let  x = 1;', 'alet  x = 1;|b'],
    ['pastes the plain text when the Markdown is one character', '<p>x</p>', 'plain', 'aplain|b'],
  ])('%s', async (_case, html, plain, after) => {
    const editor = mountEditor('a|b', { locale: 'en' });
    const event = dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/html': large(html), 'text/plain': plain }));
    // Taken over at once; the text comes when the conversion answers.
    expect(event.defaultPrevented).toBe(true);
    expect(editor.view.state.doc.toString()).toBe('ab');
    await vi.waitFor(() => expect(cursorDoc(editor.view.state)).toBe(after));
  });
});

