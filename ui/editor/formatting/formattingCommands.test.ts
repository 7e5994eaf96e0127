// @vitest-environment happy-dom
import { afterEach, describe, expect, test, vi } from 'vitest';

import { markedDoc } from '../testing/cursorDoc';
import { mountEditor, unmountAll } from '../testing/editorHarness';
import { formattingHandlers } from './formattingCommands';

afterEach(unmountAll);

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('formatting commands in the editor', () => {
  test('link asks with the selected text and replaces the selection taken at the start', async () => {
    const pickLink = vi.fn(async () => ({ text: 'site', url: 'https://a.b' }));
    const { controller, view } = mountEditor('see «here» now', { services: { pickLink } });
    expect(controller.runAction('link')).toBe('done');
    await settle();
    expect(pickLink).toHaveBeenCalledWith('here');
    expect(markedDoc(view.state)).toBe('see [site](https://a.b)| now');
  });

  test('a cancelled image dialog changes nothing', async () => {
    const { controller, view } = mountEditor('a|b', { services: { pickImage: async () => null } });
    controller.runAction('image');
    await settle();
    expect(markedDoc(view.state)).toBe('a|b');
  });

  /** The copy handler with a stand-in conversion (the real one is the rendering pipeline's). */
  function copyHandler(write: (html: string, text: string) => Promise<void>) {
    const info = vi.fn();
    const error = vi.fn();
    const handlers = formattingHandlers({ writeClipboardHtml: write, markdownToHtml: async (md) => `<p>${md}</p>`, info, error });
    return { copy: handlers.copyHtml!, info, error };
  }

  test('Copy as HTML writes the converted selection with its Markdown, or the whole document', async () => {
    const write = vi.fn(async () => {});
    const { copy, info } = copyHandler(write);
    const { view } = mountEditor('**b** «*i*»');
    expect(copy(view)).toBe(true);
    await vi.waitFor(() => expect(info).toHaveBeenCalledWith('toast.copiedHtml'));
    expect(write).toHaveBeenLastCalledWith('<p>*i*</p>', '*i*');
    view.dispatch({ selection: { anchor: 0 } });
    copy(view);
    await vi.waitFor(() => expect(write).toHaveBeenCalledTimes(2));
    expect(write).toHaveBeenLastCalledWith('<p>**b** *i*</p>', '**b** *i*');
  });

  test('a failed copy is shown as an error and no notice of success', async () => {
    const { copy, info, error } = copyHandler(async () => Promise.reject(new Error('no clipboard')));
    copy(mountEditor('x').view);
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith(new Error('no clipboard')));
    expect(info).not.toHaveBeenCalled();
  });

  test('table of contents without headings shows the notice', () => {
    const notify = vi.fn();
    const { controller, view } = mountEditor('plain|', { services: { notify } });
    controller.runAction('toc');
    expect(view.state.doc.toString()).toBe('plain');
    expect(notify).toHaveBeenCalledWith('info', expect.stringMatching(/./));
  });
});
