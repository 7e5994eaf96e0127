import { EditorState } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { readOnlyAllows } from '../readOnly';
import { headingAnchor, headingPosition } from './linkOpener';
import { linkTargetAt } from './linkOpening';
import { readReferenceMap } from './references';
import { taskBoxAt, toggleTask } from './taskBoxes';
import { previewState } from './testing/previewState';

describe('link targets', () => {
  const doc = 'A [link](http://a.b) and [ref][r], <mail@x.org>, https://bare.example and [^1].\n\n[r]: http://ref.example';
  test.each([
    ['link', 'http://a.b'],
    ['ref]', 'http://ref.example'],
    ['mail@', 'mailto:mail@x.org'],
    ['bare.', 'https://bare.example'],
    ['^1', null],
  ])('at %j', (needle, expected) => {
    const state = previewState(doc + '|');
    expect(linkTargetAt(state, doc.indexOf(needle) + 1, readReferenceMap(doc))).toBe(expected);
  });
});

describe('headings for fragments', () => {
  test('anchors, repeated anchors and heading texts', () => {
    expect(headingAnchor('Hello, *World*!')).toBe('hello-world');
    const state = previewState('# Intro\n\ntext\n\n## Intro\n\n## Über `code`|');
    expect(headingPosition(state, 'intro')).toBe(0);
    expect(headingPosition(state, 'intro-1')).toBe(15);
    expect(headingPosition(state, 'Über code')).toBe(25);
    expect(headingPosition(state, '%C3%BCber-code')).toBe(25);
    expect(headingPosition(state, 'missing')).toBeNull();
  });
});

describe('task boxes', () => {
  test.each([
    ['- [ ] open', '- [x] open'],
    ['- [X] done', '- [ ] done'],
    ['  [x] no bullet', '  [ ] no bullet'],
    ['1. [ ] ordered', '1. [x] ordered'],
  ])('%j → %j', (before, after) => {
    const state = EditorState.create({ doc: before });
    const box = taskBoxAt(state, 0)!;
    expect(state.update(toggleTask(state, box)).state.doc.toString()).toBe(after);
  });

  test('ticking passes the read-only filter', () => {
    const state = EditorState.create({ doc: '- [ ] a', extensions: EditorState.readOnly.of(true) });
    expect(readOnlyAllows(state.update(toggleTask(state, taskBoxAt(state, 0)!)))).toBe(true);
    expect(taskBoxAt(EditorState.create({ doc: 'no box' }), 0)).toBeNull();
  });
});
