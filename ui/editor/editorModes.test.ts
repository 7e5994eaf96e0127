// @vitest-environment happy-dom
import { StateField, StateEffect, type Extension } from '@codemirror/state';
import { Decoration, EditorView, WidgetType } from '@codemirror/view';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { isPreviewMode } from './editorMode';
import { TOGGLE_TASK_EVENT } from './readOnly';
import { markedDoc } from './testing/cursorDoc';
import { mountEditor, pressKey, typeText, unmountAll } from './testing/editorHarness';

afterEach(unmountAll);

class EditingBlock extends WidgetType {
  toDOM() {
    const block = document.createElement('div');
    block.className = 'md-math-block md-block--editing';
    const source = document.createElement('div');
    source.setAttribute('data-block-source', '1');
    source.tabIndex = 0;
    block.appendChild(source);
    return block;
  }
}

/** A preview block being edited, standing for one whole line. */
function editingBlockOverLine(line: number): Extension {
  return StateField.define({
    create: (state) => {
      const { from, to } = state.doc.line(line);
      return Decoration.set([Decoration.replace({ widget: new EditingBlock(), block: true }).range(from, to)]);
    },
    update: (decorations) => decorations,
    provide: (field) => EditorView.decorations.from(field),
  });
}

const toggleKey = { key: '/', keyCode: 191, ctrlKey: true };

describe('display modes', () => {
  test('Mod-/ flips the mode, reconfigures the preview and reports it', () => {
    const onModeChange = vi.fn();
    const { view, controller } = mountEditor('text', { mode: 'source', onModeChange });
    expect(isPreviewMode(view.state)).toBe(false);
    pressKey(view, toggleKey);
    expect(controller.getMode()).toBe('preview');
    expect(isPreviewMode(view.state)).toBe(true);
    pressKey(view, toggleKey);
    expect(controller.getMode()).toBe('source');
    expect(onModeChange.mock.calls).toEqual([['preview'], ['source']]);
  });

  test('a changed mode property switches the editor; the same mode does nothing', () => {
    const onModeChange = vi.fn();
    const editor = mountEditor('text', { mode: 'source', onModeChange });
    editor.rerender({ mode: 'source' });
    expect(onModeChange).not.toHaveBeenCalled();
    editor.rerender({ mode: 'preview' });
    expect(editor.controller.getMode()).toBe('preview');
    expect(isPreviewMode(editor.view.state)).toBe(true);
  });

  test('Mod-/ in a read-only document does nothing', () => {
    const onModeChange = vi.fn();
    const { view, controller } = mountEditor('text', { mode: 'preview', readOnly: true, onModeChange });
    expect(pressKey(view, toggleKey)).toBe(true);
    expect(controller.getMode()).toBe('preview');
    expect(onModeChange).not.toHaveBeenCalled();
  });

  test('becoming read-only in source mode switches to preview and reports it', () => {
    const onModeChange = vi.fn();
    const editor = mountEditor('text', { mode: 'source', onModeChange });
    editor.rerender({ readOnly: true });
    expect(editor.controller.getMode()).toBe('preview');
    expect(isPreviewMode(editor.view.state)).toBe(true);
    expect(onModeChange).toHaveBeenCalledWith('preview');
    // The shell asking for source while read-only is ignored.
    editor.rerender({ mode: 'source' });
    expect(editor.controller.getMode()).toBe('preview');
  });

  test('an editor mounted read-only in source mode shows the preview', () => {
    const onModeChange = vi.fn();
    const { controller } = mountEditor('text', { mode: 'source', readOnly: true, onModeChange });
    expect(controller.getMode()).toBe('preview');
    expect(onModeChange).toHaveBeenCalledWith('preview');
  });

  test('line numbers show in source mode only', () => {
    const editor = mountEditor('a\nb', { mode: 'source', lineNumbers: true });
    const gutter = () => editor.view.dom.querySelector('.cm-lineNumbers');
    expect(gutter()).not.toBeNull();
    editor.rerender({ mode: 'preview' });
    expect(gutter()).toBeNull();
    editor.rerender({ mode: 'source' });
    expect(gutter()).not.toBeNull();
    editor.rerender({ lineNumbers: false });
    expect(gutter()).toBeNull();
  });

  test.each([
    ['wordWrap', { wordWrap: true }, (e: HTMLElement) => e.querySelector('.cm-lineWrapping') !== null],
    ['spellCheck', { spellCheck: true }, (e: HTMLElement) => e.querySelector('.cm-content')!.getAttribute('spellcheck') === 'true'],
  ] as const)('%s follows its property', (_name, on, shows) => {
    const key = Object.keys(on)[0] as 'wordWrap' | 'spellCheck';
    const editor = mountEditor('text', { [key]: false });
    expect(shows(editor.host)).toBe(false);
    editor.rerender(on);
    expect(shows(editor.host)).toBe(true);
  });

  test('tab size follows its property without rebuilding the editor', () => {
    const editor = mountEditor('text', { tabSize: 2 });
    const view = editor.view;
    editor.rerender({ tabSize: 4 });
    expect(editor.view.state.tabSize).toBe(4);
    expect(editor.controller.getView()).toBe(view);
  });
});

describe('read-only', () => {
  test('typing changes nothing and reports nothing', () => {
    const onChange = vi.fn();
    const { view } = mountEditor('ab|', { readOnly: true, onChange });
    typeText(view, 'x');
    pressKey(view, { key: 'Enter', keyCode: 13 });
    expect(view.state.doc.toString()).toBe('ab');
    expect(onChange).not.toHaveBeenCalled();
  });

  test('ticking a task box still changes the text and reports it', () => {
    const onChange = vi.fn();
    const { view } = mountEditor('- [ ] task', { readOnly: true, onChange });
    view.dispatch({ changes: { from: 3, to: 4, insert: 'x' }, userEvent: TOGGLE_TASK_EVENT });
    expect(view.state.doc.toString()).toBe('- [x] task');
    expect(onChange).toHaveBeenCalledWith('- [x] task');
  });

  test('a value change while read-only is applied and the editor stays read-only', () => {
    const editor = mountEditor('old', { readOnly: true });
    editor.rerender({ value: 'new text' });
    expect(editor.view.state.doc.toString()).toBe('new text');
    expect(editor.view.state.readOnly).toBe(true);
    typeText(editor.view, 'x');
    expect(editor.view.state.doc.toString()).toBe('new text');
  });

  test.each(['beforeinput', 'paste', 'drop'])('%s is cancelled on the host only while read-only', (type) => {
    const editor = mountEditor('text', { readOnly: true });
    const target = editor.view.contentDOM;
    const fire = () => {
      const event = new Event(type, { bubbles: true, cancelable: true });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(fire()).toBe(true);
    editor.rerender({ readOnly: false });
    // CodeMirror may still cancel its own paste or drop; the host no longer stops it first.
    const seen = vi.fn();
    target.addEventListener(type, seen);
    fire();
    expect(seen).toHaveBeenCalled();
  });

  test('becoming read-only takes blocks out of editing', () => {
    const editor = mountEditor('text\nblock\nmore');
    editor.view.dispatch({ effects: StateEffect.appendConfig.of(editingBlockOverLine(2)) });
    const block = editor.view.contentDOM.querySelector('.md-block--editing')!;
    const source = block.querySelector<HTMLElement>('[data-block-source]')!;
    source.focus();
    expect(document.activeElement).toBe(source);
    editor.rerender({ readOnly: true });
    expect(block.classList.contains('md-block--editing')).toBe(false);
    expect(document.activeElement).not.toBe(source);
  });

  test('the read-only text takes the keyboard: Select All selects the document and the copy is its text', () => {
    const text = Array.from({ length: 300 }, (_, i) => `line ${i}`).join('\n');
    const editor = mountEditor(text, { readOnly: true });
    const content = editor.view.contentDOM;
    expect(content.tabIndex).toBe(0);
    content.focus();
    expect(document.activeElement).toBe(content);
    expect(pressKey(editor.view, { key: 'a', keyCode: 65, ctrlKey: true })).toBe(true);
    expect(editor.view.state.selection.main).toMatchObject({ from: 0, to: text.length });
    const copy = new Event('copy', { bubbles: true, cancelable: true }) as ClipboardEvent;
    const data = new Map<string, string>();
    Object.defineProperty(copy, 'clipboardData', {
      value: { clearData: () => data.clear(), setData: (type: string, value: string) => data.set(type, value) },
    });
    content.dispatchEvent(copy);
    expect(data.get('text/plain')).toBe(text);
    editor.rerender({ readOnly: false });
    expect(content.hasAttribute('tabindex')).toBe(false);
  });

  test('becoming editable again accepts typing', () => {
    const editor = mountEditor('ab|', { readOnly: true });
    editor.rerender({ readOnly: false });
    typeText(editor.view, 'c');
    expect(markedDoc(editor.view.state)).toBe('abc|');
  });
});

describe('replacing the content', () => {
  test('a new value replaces the text, keeps the selection clamped and is reported', () => {
    const onChange = vi.fn();
    const editor = mountEditor('hello wor«ld»', { onChange });
    editor.rerender({ value: 'hello' });
    expect(markedDoc(editor.view.state)).toBe('hello|');
    expect(onChange).toHaveBeenCalledWith('hello');
  });

  test('a value that equals the text, or the last reported text, changes nothing', () => {
    const onChange = vi.fn();
    const editor = mountEditor('ab|', { onChange });
    typeText(editor.view, 'c');
    expect(onChange).toHaveBeenLastCalledWith('abc');
    onChange.mockClear();
    editor.rerender({ value: 'abc' });
    editor.rerender({ value: 'a\r\nb' });
    editor.rerender({ value: 'a\nb' });
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(editor.view.state.doc.toString()).toBe('a\nb');
  });

  test('line breaks CR LF, CR and LF all split lines', () => {
    const editor = mountEditor('x');
    editor.rerender({ value: 'one\r\ntwo\rthree\nfour' });
    expect(editor.view.state.doc.lines).toBe(4);
    expect(editor.view.state.doc.toString()).toBe('one\ntwo\nthree\nfour');
  });

  test.each([
    ['CR LF', 'one|\r\ntwo\r\n', 'one!\r\ntwo\r\n'],
    ['CR', 'one|\rtwo\r', 'one!\rtwo\r'],
    ['LF', 'one|\ntwo\n', 'one!\ntwo\n'],
  ])('an edit gives the text back with the file’s own line break (%s)', (_kind, start, expected) => {
    const onChange = vi.fn();
    const editor = mountEditor(start, { onChange });
    typeText(editor.view, '!');
    expect(onChange).toHaveBeenLastCalledWith(expected);
    expect(editor.controller.getText()).toBe(expected);
  });

  test('a new text from outside brings its own line break', () => {
    const onChange = vi.fn();
    const editor = mountEditor('a\nb|', { onChange });
    editor.controller.resetContent('a\r\nb');
    typeText(editor.view, 'c');
    expect(onChange).toHaveBeenLastCalledWith('a\r\nbc');
  });

  test('resetContent replaces a differing text, even while read-only', () => {
    const onChange = vi.fn();
    const editor = mountEditor('shell text', { readOnly: true, onChange });
    editor.controller.resetContent('shell text');
    expect(onChange).not.toHaveBeenCalled();
    editor.controller.resetContent('other text');
    expect(editor.view.state.doc.toString()).toBe('other text');
    expect(onChange).toHaveBeenCalledWith('other text');
    expect(editor.view.state.readOnly).toBe(true);
  });
});
