// @vitest-environment happy-dom
// Apart from the other paste cases: documents this long in several editors one after another
// outgrow the test DOM's memory.
import { afterEach, describe, expect, it, vi } from 'vitest';

import { mountEditor, unmountAll } from '../testing/editorHarness';
import { dispatch, transfer } from '../testing/pasteEvents';

afterEach(unmountAll);

describe('a large rich-text paste reads its HTML from the desktop clipboard', () => {
  const long = Array(2000).fill('word').join('\n');
  const eventHtml = `<p>${long} <i>from the event</i></p>`;
  const desktopHtml = `<p>${long} <b>from the desktop</b></p>`;
  const converted = `${long} **from the desktop**`;
  it.each<[string, string, { html: string | null; text: string | null } | 'refused', string]>([
    ['the same plain text: its HTML converted', long, { html: desktopHtml, text: long }, converted],
    ['line breaks written another way still match', 'a\nb '.repeat(3000), { html: desktopHtml, text: 'a\r\nb '.repeat(3000) }, converted],
    ['another selection (a middle click): the plain text', long, { html: desktopHtml, text: 'something else' }, long],
    ['no HTML on the desktop: the plain text', long, { html: null, text: long }, long],
    ['the read refused: the plain text', long, 'refused', long],
  ])('%s', async (_case, plain, desktop, expected) => {
    const readClipboardHtml = vi.fn(async () => {
      if (desktop === 'refused') throw new Error('clipboard_read_html: refused');
      return desktop;
    });
    const editor = mountEditor('|', { services: { readClipboardHtml } });
    const event = dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/html': eventHtml, 'text/plain': plain }));
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(editor.view.state.doc.length).toBeGreaterThan(0));
    expect(editor.view.state.doc.toString()).toBe(expected);
    expect(readClipboardHtml).toHaveBeenCalledTimes(1);
  });

  it('a short paste keeps to the event', () => {
    const readClipboardHtml = vi.fn(async () => ({ html: '<b>desktop</b>', text: 'x y' }));
    const editor = mountEditor('|', { services: { readClipboardHtml } });
    dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/html': '<p>x <i>y</i></p>', 'text/plain': 'x y' }));
    expect(editor.view.state.doc.toString()).toBe('x *y*');
    expect(readClipboardHtml).not.toHaveBeenCalled();
  });
});
