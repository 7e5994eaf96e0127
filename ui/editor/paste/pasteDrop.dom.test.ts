// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { EditorServices } from '../editorProps';
import { markedDoc as cursorDoc } from '../testing/cursorDoc';
import { mountEditor, unmountAll } from '../testing/editorHarness';
import { dispatch, transfer } from '../testing/pasteEvents';

afterEach(unmountAll);

function withImages(value: string) {
  const registered: Array<{ relPath: string; bytes: number[]; mime: string; owner: string }> = [];
  const messages: string[] = [];
  const services: EditorServices = {
    pendingImages: {
      register: (relPath, bytes, mime, owner) => {
        registered.push({ relPath, bytes: [...bytes], mime, owner });
        return `blob:${registered.length}`;
      },
      displayUrl: () => null,
    },
    showMessage: (text) => messages.push(text),
  };
  const onOpenMarkdown = vi.fn();
  const editor = mountEditor(value, { services, onOpenMarkdown, locale: 'en' });
  return { editor, registered, messages, onOpenMarkdown };
}

const png = (name = 'shot.png') => new File([new Uint8Array([137, 80, 78, 71])], name, { type: 'image/png' });
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('pasting', () => {
  it('turns rich text into Markdown with the cursor after it', () => {
    const { editor } = withImages('a|b');
    const event = dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/html': '<p>One <b>bold</b> word</p>', 'text/plain': 'One bold word' }));
    expect(event.defaultPrevented).toBe(true);
    expect(cursorDoc(editor.view.state)).toBe('aOne **bold** word|b');
  });

  it('leaves HTML that says no more than the plain text to the plain paste', () => {
    const { editor } = withImages('|');
    const plain = 'let  x = 1;\n  done();';
    dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/html': '<div><span>let</span>  x = 1;</div><div>done();</div>', 'text/plain': plain }));
    expect(editor.view.state.doc.toString()).toBe(plain);
  });

  it('leaves the paste after Ctrl+Shift+V to the plain paste', () => {
    const { editor } = withImages('|');
    editor.view.contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key: 'V', ctrlKey: true, shiftKey: true, bubbles: true }));
    const rich = () => transfer({ 'text/html': '<b>x</b> y', 'text/plain': 'plain ' });
    dispatch(editor.view.contentDOM, 'paste', rich());
    // The flag serves one paste only.
    dispatch(editor.view.contentDOM, 'paste', rich());
    expect(editor.view.state.doc.toString()).toBe('plain **x** y');
  });

  it.each([
    ['on an empty line: the link and a line break', 'one\n|\ntwo', 'one\n![](PATH)\n|\ntwo'],
    ['inside a paragraph: the link on a line of its own', 'one| two', 'one\n![](PATH)\n| two'],
  ])('inserts a screenshot %s', async (_case, before, after) => {
    const { editor, registered, messages } = withImages(before);
    const event = dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/plain': '' }, [png()]));
    expect(event.defaultPrevented).toBe(true);
    await settled();
    expect(registered).toHaveLength(1);
    const [image] = registered;
    expect(image).toMatchObject({ bytes: [137, 80, 78, 71], mime: 'image/png', owner: 'doc-1' });
    expect(image.relPath).toMatch(/^\.marlune-assets\/image-[0-9a-f-]+\.png$/);
    expect(cursorDoc(editor.view.state)).toBe(after.replace('PATH', image.relPath));
    expect(messages).toEqual(['Image inserted; it will be written to the Marlune asset directory when you save']);
  });

  it('asks the desktop clipboard for an image when the paste event carries nothing', async () => {
    const readClipboardImage = vi.fn(async () => new Uint8Array([1, 2]));
    const registered: string[] = [];
    const editor = mountEditor('|', {
      services: { readClipboardImage, pendingImages: { register: (relPath) => (registered.push(relPath), 'blob:1'), displayUrl: () => null } },
    });
    expect(dispatch(editor.view.contentDOM, 'paste', transfer({})).defaultPrevented).toBe(true);
    await settled();
    expect(registered).toEqual([expect.stringMatching(/^\.marlune-assets\/image-.+\.png$/)]);
    expect(editor.view.state.doc.toString()).toBe(`![](${registered[0]})\n`);
    // A paste with text does not ask.
    dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/plain': 'x' }));
    expect(readClipboardImage).toHaveBeenCalledTimes(1);
  });

  it('does not take an image over the text that comes with it', async () => {
    const { editor, registered } = withImages('|');
    dispatch(editor.view.contentDOM, 'paste', transfer({ 'text/plain': 'caption' }, [png()]));
    await settled();
    expect(editor.view.state.doc.toString()).toBe('caption');
    expect(registered).toEqual([]);
  });
});

describe('dropping', () => {
  it('inserts only the first of two images, at the cursor, with the extension of its name', async () => {
    const { editor, registered } = withImages('|');
    dispatch(editor.view.contentDOM, 'drop', transfer({}, [png('a.JPG'), png('b.png')]));
    await settled();
    expect(registered.map((image) => image.relPath)).toEqual([expect.stringMatching(/\.JPG$/)]);
    expect(editor.view.state.doc.toString()).toBe(`![](${registered[0].relPath})\n`);
  });

  it('opens a dropped Markdown file through the shell', async () => {
    const { editor, onOpenMarkdown, registered } = withImages('|');
    const file = new File(['# Dropped'], 'notes.MARKDOWN', { type: '' });
    expect(dispatch(editor.view.contentDOM, 'drop', transfer({}, [file])).defaultPrevented).toBe(true);
    await settled();
    expect(onOpenMarkdown).toHaveBeenCalledWith('# Dropped', null);
    expect(registered).toEqual([]);
  });
});

describe('clipboard commands', () => {
  it('paste and pastePlain insert the clipboard text over the selection', async () => {
    const readClipboardText = vi.fn(async () => '<b>plain</b>');
    const editor = mountEditor('a«bc»d', { services: { readClipboardText } });
    expect(editor.controller.runAction('paste')).toBe('done');
    await settled();
    expect(cursorDoc(editor.view.state)).toBe('a<b>plain</b>|d');
    editor.controller.runAction('pastePlain');
    await settled();
    expect(editor.view.state.doc.toString()).toBe('a<b>plain</b><b>plain</b>d');
  });

  it('copy takes a selection inside a preview block as shown, the editor selection as Markdown', async () => {
    const writeClipboardText = vi.fn();
    const editor = mountEditor('a«**b**»c', { services: { writeClipboardText } });
    document.execCommand = () => false;
    /** Selects text shown inside the content, as in a rendered table. */
    const selectShown = () => {
      const shown = document.createElement('span');
      shown.textContent = 'cell text';
      editor.view.contentDOM.appendChild(shown);
      document.getSelection()!.selectAllChildren(shown);
    };
    selectShown();
    editor.controller.runAction('copy');
    expect(writeClipboardText).toHaveBeenLastCalledWith('**b**');
    editor.view.dispatch({ selection: { anchor: 0 } });
    selectShown();
    editor.controller.runAction('copy');
    expect(writeClipboardText).toHaveBeenLastCalledWith('cell text');
  });

  it('cut falls back to writing the selection and deleting it when the web view refuses', async () => {
    const writeClipboardText = vi.fn();
    const editor = mountEditor('a«bc»d', { services: { writeClipboardText } });
    document.execCommand = () => false;
    expect(editor.controller.runAction('cut')).toBe('done');
    await settled();
    expect(writeClipboardText).toHaveBeenCalledWith('bc');
    expect(cursorDoc(editor.view.state)).toBe('a|d');
  });
});
