// @vitest-environment happy-dom
/**
 * Replace all from the dialog's text to the editor: the exact text the editor holds and
 * reports afterwards, for every kind of pattern, and one undo step back to the old text.
 */
import { createRef, render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, expect, test } from 'vitest';

import { Editor } from '../Editor';
import type { EditorHandle, EditorProps } from '../editorProps';
import { replaceAllMatches, type SearchOptions } from './documentSearch';

let root: HTMLElement | null = null;

afterEach(() => {
  if (root) {
    act(() => render(null, root!));
    root.remove();
    root = null;
  }
});

function mount(props: Partial<EditorProps>, ref = createRef<EditorHandle>()) {
  root ??= document.body.appendChild(document.createElement('div'));
  act(() => render(<Editor ref={ref} documentId="doc-1" value="" {...props} />, root!));
  return ref;
}

const plain: SearchOptions = { matchCase: false, regex: false };
const regex: SearchOptions = { matchCase: false, regex: true };

test.each<[string, string, string, string, SearchOptions, string]>([
  ['groups in the pattern, the replacement literal', 'ab-cd ef-gh', '(\\w+)-(\\w+)', '$2-$1', regex, '$2-$1 $2-$1'],
  ['case ignored', 'Cat cat CAT', 'cat', 'dog', plain, 'dog dog dog'],
  ['match case', 'Cat cat CAT', 'cat', 'dog', { matchCase: true, regex: false }, 'Cat dog CAT'],
  ['a whole word', 'the other theme the\nthe', '\\bthe\\b', 'a', regex, 'a other theme a\na'],
  ['matches next to each other', 'aaaa ab aa', 'a', 'b', plain, 'bbbb bb bb'],
  ['a pair of characters next to itself', 'ababab', 'ab', 'X', plain, 'XXX'],
  ['CR LF lines keep their breaks', 'one two\r\ntwo one\r\n\r\none', 'one', '1', plain, '1 two\r\ntwo 1\r\n\r\n1'],
  ['a match across a CR LF break', 'end\r\nstart\r\nend', 'end\\r\\nstart', 'joined', regex, 'joined\r\nend'],
  ['a lone CR line break', 'x\ry\rx', 'x', 'z', plain, 'z\ry\rz'],
  ['the replacement holds the pattern', 'cat cat', 'cat', 'catcat', plain, 'catcat catcat'],
  ['the replacement holds the pattern, regex', 'aa', 'a+', 'a+a', regex, 'a+a'],
  ['a replacement that ends a line', 'a x\nb x', 'x$', 'y\n', regex, 'a x\nb y\n'],
  ['an empty replacement deletes', '**bold** and **more**', '\\*\\*', '', regex, 'bold and more'],
  ['CJK text', '中文 and 中文', '中文', '汉字', plain, '汉字 and 汉字'],
])('%s', (_name, before, query, replacement, options, expected) => {
  const after = replaceAllMatches(before, query, replacement, options);
  expect(after).toBe(expected);

  const reported: string[] = [];
  const onChange = (text: string) => reported.push(text);
  const ref = mount({ value: before, mode: 'preview', onChange });
  mount({ value: after, mode: 'preview', onChange }, ref);
  expect(ref.current!.getText()).toBe(expected);
  expect(reported).toEqual([expected]);

  act(() => {
    ref.current!.runAction('undo');
  });
  expect(ref.current!.getText()).toBe(before);
});
