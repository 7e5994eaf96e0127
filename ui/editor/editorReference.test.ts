// @vitest-environment happy-dom
import { StateEffect, StateField, type Extension } from '@codemirror/state';
import { Decoration, EditorView, WidgetType } from '@codemirror/view';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import type { ContextMenuItem, ContextMenuRequest } from './contextMenuTypes';
import { isSeparator } from './contextMenuTypes';
import { jumpHighlightField } from './jumpHighlight';
import { JUMP_HIGHLIGHT_MS } from './scrollToLine';
import { searchPreviewRange } from './searchPreview';
import { markedDoc } from './testing/cursorDoc';
import { mountEditor, typeText, unmountAll } from './testing/editorHarness';

afterEach(() => {
  unmountAll();
  vi.restoreAllMocks();
});

/** The classes of the line decorations in the jump-highlight field, by line number. */
function flashedLines(view: EditorView): string[] {
  const found: string[] = [];
  view.state.field(jumpHighlightField).between(0, view.state.doc.length, (from, _to, deco) => {
    found.push(`${view.state.doc.lineAt(from).number}:${deco.spec.class}`);
  });
  return found;
}

describe('scrollToLine', () => {
  test.each([
    [0, 1],
    [2, 2],
    [3, 3],
    [99, 3],
    [Number.NaN, 1],
  ])('line %s goes to line %s', (line, expected) => {
    const { view, controller } = mountEditor('one\ntwo\nthree|');
    controller.scrollToLine(line);
    expect(view.state.doc.lineAt(view.state.selection.main.head).number).toBe(expected);
    expect(view.state.selection.main.head).toBe(view.state.doc.line(expected).from);
    expect(flashedLines(view)).toEqual([`${expected}:cm-jump-highlight cm-jump-highlight--a`]);
  });

  test('repeated jumps alternate the flash; the flash ends when its timer fires', () => {
    // The removal timers are captured and fired by hand.
    const pending = new Map<number, () => void>();
    let ids = 1000;
    const realSetTimeout = globalThis.setTimeout;
    const realClearTimeout = globalThis.clearTimeout;
    vi.spyOn(globalThis, 'setTimeout').mockImplementation(((callback: () => void, ms?: number) => {
      if (ms !== JUMP_HIGHLIGHT_MS) return realSetTimeout(callback, ms);
      pending.set(++ids, callback);
      return ids;
    }) as typeof setTimeout);
    vi.spyOn(globalThis, 'clearTimeout').mockImplementation(((id: number) => {
      if (!pending.delete(id)) realClearTimeout(id);
    }) as typeof clearTimeout);

    const { view, controller } = mountEditor('one\ntwo|');
    controller.scrollToLine(2);
    controller.scrollToLine(2);
    expect(flashedLines(view)).toEqual(['2:cm-jump-highlight cm-jump-highlight--b']);
    // The first removal was cancelled; only the second is waiting.
    expect(pending.size).toBe(1);
    for (const fire of pending.values()) fire();
    expect(flashedLines(view)).toEqual([]);
  });

  test('an edit removes the flash', () => {
    const { view, controller } = mountEditor('one\ntwo|');
    controller.scrollToLine(1);
    typeText(view, 'x');
    expect(flashedLines(view)).toEqual([]);
  });
});

describe('previewSearchMatch', () => {
  test('selects the clamped match and marks it; an edit clears it', () => {
    const { view, controller, host } = mountEditor('alpha\nbeta gamma|');
    controller.previewSearchMatch({ from: 11, to: 500 });
    expect(markedDoc(view.state)).toBe('alpha\nbeta «gamma»');
    expect(view.state.field(searchPreviewRange)).toEqual({ from: 11, to: 16 });
    expect(host.querySelector('.cm-document-search-line')?.textContent).toBe('beta gamma');
    expect(host.querySelector('.cm-document-search-match')?.textContent).toBe('gamma');
    typeText(view, '!');
    expect(view.state.field(searchPreviewRange)).toBeNull();
    expect(host.querySelector('.cm-document-search-line')).toBeNull();
  });

  test('an empty match marks the line only; null clears the preview', () => {
    const { view, controller, host } = mountEditor('alpha\nbeta|');
    controller.previewSearchMatch({ from: 2, to: 2 });
    expect(host.querySelector('.cm-document-search-line')?.textContent).toBe('alpha');
    expect(host.querySelector('.cm-document-search-match')).toBeNull();
    controller.previewSearchMatch(null);
    expect(view.state.field(searchPreviewRange)).toBeNull();
    expect(host.querySelector('.cm-document-search-line')).toBeNull();
  });
});

class BlockWidget extends WidgetType {
  constructor(private readonly length: number) {
    super();
  }
  toDOM() {
    const element = document.createElement('div');
    element.className = 'md-math-block';
    element.setAttribute('data-block-len', String(this.length));
    return element;
  }
}

/** Line `line` shown as a preview block. */
function previewBlockOverLine(line: number): Extension {
  return StateField.define({
    create: (state) => {
      const { from, to } = state.doc.line(line);
      return Decoration.set([Decoration.replace({ widget: new BlockWidget(to - from), block: true }).range(from, to)]);
    },
    update: (decorations, tr) => decorations.map(tr.changes),
    provide: (field) => EditorView.decorations.from(field),
  });
}

describe('preview blocks and the search preview', () => {
  test('exactly the blocks overlapping the match carry the search-component class', () => {
    const { view, controller } = mountEditor('intro\nblock text\nouter|');
    view.dispatch({ effects: StateEffect.appendConfig.of(previewBlockOverLine(2)) });
    const block = view.contentDOM.querySelector<HTMLElement>('.md-math-block')!;
    expect(block).not.toBeNull();
    controller.previewSearchMatch({ from: 8, to: 12 });
    expect(block.classList.contains('cm-document-search-component')).toBe(true);
    controller.previewSearchMatch({ from: 0, to: 3 });
    expect(block.classList.contains('cm-document-search-component')).toBe(false);
    controller.previewSearchMatch({ from: 18, to: 20 });
    expect(block.classList.contains('cm-document-search-component')).toBe(false);
    controller.previewSearchMatch({ from: 6, to: 8 });
    expect(block.classList.contains('cm-document-search-component')).toBe(true);
    controller.previewSearchMatch(null);
    expect(block.classList.contains('cm-document-search-component')).toBe(false);
  });
});

describe('AI results', () => {
  test.each([
    ['insert below after a range ending mid-line', 'one «two» three', true, 'one two\n\nNEW| three'],
    ['insert below after a range ending with a line break', '«one\n»two', true, 'one\n\nNEW|two'],
    ['replace the range', 'one «two» three', false, 'one NEW| three'],
  ])('%s', (_name, before, insertBelow, after) => {
    const { view, controller } = mountEditor(before);
    const selection = controller.captureAiSelection()!;
    expect(controller.applyAiResult(selection, 'NEW', insertBelow)).toBe(true);
    expect(markedDoc(view.state)).toBe(after);
  });

  test('refuses when the range changed or the document is read-only', () => {
    const editor = mountEditor('one «two» three');
    const selection = editor.controller.captureAiSelection()!;
    editor.view.dispatch({ changes: { from: 4, to: 5, insert: 'T' } });
    expect(editor.controller.applyAiResult(selection, 'NEW', false)).toBe(false);
    const fresh = editor.controller.captureAiSelection('Two')!;
    editor.rerender({ readOnly: true });
    expect(editor.controller.applyAiResult(fresh, 'NEW', false)).toBe(false);
    expect(editor.view.state.doc.toString()).toBe('one Two three');
  });

  test('with no selection the whole document is taken', () => {
    const { controller } = mountEditor('all of it|');
    expect(controller.captureAiSelection()).toEqual({ text: 'all of it', from: 0, to: 9, wholeDocument: true });
  });
});

describe('selection text', () => {
  test('the editor selection, else empty text', () => {
    const { view, controller } = mountEditor('ab«cd»e');
    expect(controller.getSelectedText()).toBe('cd');
    view.dispatch({ selection: { anchor: 1 } });
    expect(controller.getSelectedText()).toBe('');
  });
});

describe('callbacks', () => {
  test('cursor line and viewport lines are reported on selection changes; the newest callbacks are used', () => {
    const onCursorLine = vi.fn();
    const onViewportRange = vi.fn();
    const editor = mountEditor('one\ntwo\nthree|', { onCursorLine, onViewportRange });
    expect(onCursorLine).toHaveBeenLastCalledWith(3);
    expect(onViewportRange).toHaveBeenLastCalledWith(1, 3);
    const calls = onCursorLine.mock.calls.length;
    const newer = vi.fn();
    editor.rerender({ onCursorLine: newer });
    editor.view.dispatch({ selection: { anchor: 5 } });
    expect(newer).toHaveBeenCalledWith(2);
    expect(onCursorLine).toHaveBeenCalledTimes(calls);
  });
});

describe('context menu', () => {
  let shown: ContextMenuRequest[];
  beforeEach(() => {
    shown = [];
  });

  function openMenu(props: Parameters<typeof mountEditor>[1] = {}, doc = 'ab|c') {
    const editor = mountEditor(doc, {
      locale: 'en',
      ...props,
      services: { showContextMenu: (request) => shown.push(request), ...props.services },
    });
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 40, clientY: 60 });
    editor.view.contentDOM.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    const request = shown.at(-1)!;
    const items = request.entries.filter((e): e is ContextMenuItem => !isSeparator(e));
    const item = (label: string) => items.find((i) => i.label === label)!;
    return { editor, request, items, item };
  }

  test('shows the entries at the click, in English', () => {
    const { request, items } = openMenu();
    expect([request.x, request.y]).toEqual([40, 60]);
    expect(items.map((i) => i.label)).toEqual(['Undo', 'Redo', 'Cut', 'Copy', 'Paste', 'Copy as HTML', 'Find', 'Select All']);
    expect(items.filter((i) => i.disabled)).toEqual([]);
  });

  test('read-only disables undo, redo, cut and paste; AI adds its entry', () => {
    const { items } = openMenu({ readOnly: true, aiEnabled: true });
    expect(items.filter((i) => i.disabled).map((i) => i.label)).toEqual(['Undo', 'Redo', 'Cut', 'Paste']);
    expect(items.at(-1)!.label).toBe('Process with AI…');
  });

  test('Select All runs on the editor', () => {
    const { editor, item } = openMenu();
    item('Select All').run();
    expect(markedDoc(editor.view.state)).toBe('«abc»');
  });

  test('the AI entry hands the captured selection to the shell', () => {
    const onAiRequest = vi.fn();
    const { item } = openMenu({ aiEnabled: true, onAiRequest }, 'x «yz»');
    item('Process with AI…').run();
    expect(onAiRequest).toHaveBeenCalledWith({ text: 'yz', from: 2, to: 4, wholeDocument: false });
  });

  test('Copy with text selected in the page writes that text', async () => {
    const writeClipboardText = vi.fn();
    const editor = mountEditor('plain|', { locale: 'en', services: { showContextMenu: (r) => shown.push(r), writeClipboardText } });
    const text = document.createElement('span');
    text.textContent = 'rendered words';
    editor.host.appendChild(text);
    const range = document.createRange();
    range.selectNodeContents(text);
    const selection = document.getSelection()!;
    selection.removeAllRanges();
    selection.addRange(range);
    text.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    (shown.at(-1)!.entries.find((e) => !isSeparator(e) && e.label === 'Copy') as ContextMenuItem).run();
    await Promise.resolve();
    expect(writeClipboardText).toHaveBeenCalledWith('rendered words');
  });
});

describe('custom style sheet and window events', () => {
  test('applied on mount and on change, removed on unmount', () => {
    const apply = vi.fn();
    const remove = vi.fn();
    const editor = mountEditor('text', { services: { customStyleSheet: { apply, remove } } });
    expect(apply).toHaveBeenCalledWith(editor.host);
    window.dispatchEvent(new Event('pindrel-custom-css-changed'));
    expect(apply).toHaveBeenCalledTimes(2);
    editor.unmount();
    expect(remove).toHaveBeenCalledWith(editor.host);
    window.dispatchEvent(new Event('pindrel-custom-css-changed'));
    expect(apply).toHaveBeenCalledTimes(2);
  });
});

describe('actions', () => {
  test('runAction reports unknown, unavailable and done', () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const { view, controller } = mountEditor('ab|');
    expect(controller.runAction('noSuchAction')).toBe('unknown');
    expect(controller.runAction('link')).toBe('unavailable');
    expect(controller.runAction('bold')).toBe('done');
    expect(markedDoc(view.state)).toBe('ab**|**');
    expect(controller.runAction('selectAll')).toBe('done');
    expect(markedDoc(view.state)).toBe('«ab****»');
    info.mockRestore();
  });

  test('insertTable inserts an empty table after the cursor line', () => {
    const { view, controller } = mountEditor('ab|');
    expect(controller.insertTable(2, 3)).toBe(true);
    expect(view.state.doc.toString()).toBe('ab\n\n|  |  |  |\n| --- | --- | --- |\n|  |  |  |');
  });

  test('find and findReplace go to the shell', () => {
    const requestSearch = vi.fn();
    const { controller } = mountEditor('ab|', { services: { requestSearch } });
    controller.runAction('find');
    controller.runAction('findReplace');
    expect(requestSearch.mock.calls).toEqual([[false], [true]]);
  });

  test('calls after unmount do nothing', () => {
    const editor = mountEditor('ab|');
    editor.unmount();
    expect(editor.controller.getSelectedText()).toBe('');
    expect(editor.controller.runAction('undo')).toBe('unknown');
    expect(editor.controller.captureAiSelection()).toBeNull();
    expect(() => editor.controller.scrollToLine(1)).not.toThrow();
  });
});
