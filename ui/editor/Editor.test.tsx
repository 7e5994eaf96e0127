// @vitest-environment happy-dom
import { createRef, render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { Editor, editorHostClass } from './Editor';
import type { EditorHandle, EditorProps } from './editorProps';
import { replaceAllEdits, replaceAllMatches, type SearchOptions } from './findReplace/documentSearch';
import { mountEditor, unmountAll } from './testing/editorHarness';
import { ViewStateProviders } from './viewStateProviders';

let root: HTMLElement | null = null;

afterEach(() => {
  unmountAll();
  if (root) {
    act(() => render(null, root!));
    root.remove();
    root = null;
  }
});

function mount(props: Partial<EditorProps>, ref = createRef<EditorHandle>()) {
  root ??= document.body.appendChild(document.createElement('div'));
  const all: EditorProps = { documentId: 'doc-1', value: 'hello', ...props };
  act(() => render(<Editor ref={ref} {...all} />, root!));
  return { ref, host: root.querySelector<HTMLElement>('.editor-host')! };
}

describe('editorHostClass', () => {
  test.each([
    [{ mode: 'preview' }, 'editor-host editor-host--preview'],
    [{ mode: 'source', lineNumbers: true }, 'editor-host editor-host--source editor-host--line-numbers'],
    [{ mode: 'preview', lineNumbers: true, readOnly: true }, 'editor-host editor-host--preview editor-host--readonly'],
    [{}, 'editor-host editor-host--preview'],
  ] as const)('%o', (props, expected) => {
    expect(editorHostClass(props)).toBe(expected);
  });
});

describe('Editor', () => {
  test('mounts with render(), hands out its reference and follows new properties', () => {
    const onChange = vi.fn();
    const { ref, host } = mount({ value: 'hello', mode: 'source', onChange });
    expect(host.className).toBe('editor-host editor-host--source');
    expect(host.querySelector('.cm-content')?.textContent).toBe('hello');
    const view = ref.current!.getView()!;

    mount({ value: 'hello world', mode: 'source', lineNumbers: true, onChange }, ref);
    expect(host.className).toBe('editor-host editor-host--source editor-host--line-numbers');
    expect(ref.current!.getView()).toBe(view);
    expect(ref.current!.getText()).toBe('hello world');

    ref.current!.runAction('selectAll');
    expect(ref.current!.getSelectedText()).toBe('hello world');
  });

  test('registers its view-state provider and removes everything on unmount', () => {
    const registry = new ViewStateProviders();
    const { ref } = mount({ services: { viewStates: registry } });
    expect(registry.has('doc-1')).toBe(true);
    const view = ref.current!.getView()!;
    act(() => render(null, root!));
    expect(registry.has('doc-1')).toBe(false);
    expect(view.dom.isConnected).toBe(false);
  });
});

// Replace all from the find dialog's text to the editor: the exact text the editor holds and
// reports afterwards, for every kind of pattern, and one undo step back to the old text.
describe('Replace all taken by the editor', () => {
  const plain: SearchOptions = { matchCase: false, regex: false };
  const regex: SearchOptions = { matchCase: false, regex: true };

  const cases: [string, string, string, string, SearchOptions, string][] = [
    ['groups in the pattern, the replacement literal', 'ab-cd ef-gh', '(\\w+)-(\\w+)', '$2-$1', regex, '$2-$1 $2-$1'],
    ['case ignored', 'Cat cat CAT', 'cat', 'dog', plain, 'dog dog dog'],
    ['match case', 'Cat cat CAT', 'cat', 'dog', { matchCase: true, regex: false }, 'Cat dog CAT'],
    ['a whole word', 'the other theme the\nthe', '\\bthe\\b', 'a', regex, 'a other theme a\na'],
    ['matches next to each other', 'aaaa ab aa', 'a', 'b', plain, 'bbbb bb bb'],
    ['a pair of characters next to itself', 'ababab', 'ab', 'X', plain, 'XXX'],
    ['CR LF lines keep their breaks', 'one two\r\ntwo one\r\n\r\none', 'one', '1', plain, '1 two\r\ntwo 1\r\n\r\n1'],
    ['a match across a CR LF break', 'end\r\nstart\r\nend', 'end\\r\\nstart', 'joined', regex, 'joined\r\nend'],
    ['mixed line breaks keep theirs', 'a\r\nb\nb\r', 'b', 'B', plain, 'a\r\nB\nB\r'],
    ['an LF put in place of a CR LF', 'x\r\ny\r\nz', 'y\\r\\n', 'Y\n', regex, 'x\r\nY\nz'],
    ['a lone CR line break', 'x\ry\rx', 'x', 'z', plain, 'z\ry\rz'],
    ['the replacement holds the pattern', 'cat cat', 'cat', 'catcat', plain, 'catcat catcat'],
    ['the replacement holds the pattern, regex', 'aa', 'a+', 'a+a', regex, 'a+a'],
    ['a replacement that ends a line', 'a x\nb x', 'x$', 'y\n', regex, 'a x\nb y\n'],
    ['an empty replacement deletes', '**bold** and **more**', '\\*\\*', '', regex, 'bold and more'],
    ['CJK text', '中文 and 中文', '中文', '汉字', plain, '汉字 and 汉字'],
    ['a pattern that matches the empty string', 'ab\nc', 'x*', '-', regex, '-a-b-\n-c-'],
    ['more matches than are taken one by one', `x\n${'ya\n'.repeat(600)}z`, 'a', 'bc', plain, `x\n${'ybc\n'.repeat(600)}z`],
  ];
  test.each<[string, string, string, string, SearchOptions, string]>(cases)('%s', (_name, before, query, replacement, options, expected) => {
    const after = replaceAllMatches(before, query, replacement, options);
    expect(after).toBe(expected);

    const reported: string[] = [];
    const onChange = (text: string) => reported.push(text);
    const { ref } = mount({ value: before, mode: 'preview', onChange });
    mount({ value: after, mode: 'preview', onChange }, ref);
    expect(ref.current!.getText()).toBe(expected);
    expect(reported).toEqual([expected]);

    act(() => {
      ref.current!.runAction('undo');
    });
    expect(ref.current!.getText()).toBe(before);
  });

  // The same cases taken as a change of the replaced ranges; a document with CR line breaks
  // declines (its string offsets are not its positions) and keeps its text for the whole-text way.
  test.each<[string, string, string, string, SearchOptions, string]>(cases)('as replaced ranges: %s', (_name, before, query, replacement, options, expected) => {
    const reported: string[] = [];
    const { controller } = mountEditor(before, { value: before, mode: 'preview', onChange: (text) => reported.push(text) });
    const takes = !/\r/.test(before);
    expect(controller.takeReplacement(replaceAllEdits(before, query, replacement, options))).toBe(takes);
    expect(controller.getText()).toBe(takes ? expected : before);
    expect(reported).toEqual(takes ? [expected] : []);
    if (!takes) return;
    controller.runAction('undo');
    expect(controller.getText()).toBe(before);
  });

  test('replaced ranges of another text, or in a read-only editor, change nothing', () => {
    const { ref } = mount({ value: 'one one', mode: 'preview' });
    expect(ref.current!.takeReplacement(replaceAllEdits('one one!', 'one', '1', plain))).toBe(false);
    mount({ value: 'one one', mode: 'preview', readOnly: true }, ref);
    expect(ref.current!.takeReplacement(replaceAllEdits('one one', 'one', '1', plain))).toBe(false);
    expect(ref.current!.getText()).toBe('one one');
  });
});
