import { EditorSelection } from '@codemirror/state';
import { describe, expect, test, vi } from 'vitest';

import { lineClasses, marks, previewExtensions, previewState, shown, testField } from './testing/previewState';
import { stateOf } from '../testing/cursorDoc';
import { refreshPreview } from '../editorMode';
import { searchPreview, setSearchPreview } from '../searchPreview';
import { decorationList } from './livePreviewField';
import { previewValue } from './testing/previewState';

describe('markers and the reveal rule', () => {
  test.each([
    // strong emphasis: shown with the cursor inside, hidden with the cursor elsewhere on the line
    ['a **bo|ld** b', 'a **bo|ld** b'],
    ['|a **bold** b', '|a bold b'],
    ['a **bold**| b', 'a **bold**| b'],
    // an emphasis over two lines reveals only the markers on the cursor's line
    ['*one\ntw|o*', 'one\ntw|o*'],
    ['*o|ne\ntwo*', '*o|ne\ntwo'],
    // list, quote and task markers stay hidden, even with the cursor right after them
    ['- |item', '|item'],
    ['> |quote', '|quote'],
    ['- [ ] |task', '|task'],
    // headings hide the leading marker and one space, until the cursor enters the heading
    ['## Tit|le', '## Tit|le'],
    ['## Title\n|x', 'Title\n|x'],
    ['## Title ##\n|x', 'Title\n|x'],
    // links hide all but their text; autolinks their brackets
    ['[text](http://a.b "t")\n|', 'text\n|'],
    ['<http://a.b>\n|', 'http://a.b\n|'],
    // inline code, strikethrough, escapes and highlights
    ['`code` ~~del~~ \\* ==mark==\n|', 'code del * mark\n|'],
    ['`==x==`\n|', '==x==\n|'],
    ['==a=b==\n|', '==a=b==\n|'],
    // a box at the line start without a bullet is a task box
    ['[x] done\n|', 'done\n|'],
    // an unclosed fence stays text
    ['```py\ncode|', '```py\ncode|'],
    // inline tags on one line pair; across lines they stay
    ['a <u>word</u> b\n|', 'a word b\n|'],
    ['a <u>\nx</u>\n|', 'a <u>\nx</u>\n|'],
  ])('%j shows as %j', (doc, expected) => {
    expect(shown(previewState(doc))).toBe(expected);
  });

  test('a search preview or a read-only document shows everything hidden', () => {
    const state = previewState('a **bo|ld** b', searchPreview());
    const searching = state.update({ effects: setSearchPreview.of({ from: 0, to: 1 }) }).state;
    expect(shown(searching)).toBe('a bo|ld b');
  });

  test('moving the cursor only filters, moving it back restores', () => {
    let state = previewState('|x **b** y');
    expect(shown(state)).toBe('|x b y');
    state = state.update({ selection: EditorSelection.cursor(4) }).state;
    expect(shown(state)).toBe('x **|b** y');
    state = state.update({ selection: EditorSelection.cursor(0) }).state;
    expect(shown(state)).toBe('|x b y');
  });
});

describe('line classes and marks', () => {
  test('headings, quotes, lists, tasks and blank lines', () => {
    const state = previewState('# H\n\n> q\n\n- a\n  - b\n1. c\n- [x] d\n\n\n|');
    expect(lineClasses(state)).toEqual([
      '1: md-heading md-heading-1',
      '2: md-blank-line',
      '3: md-blockquote',
      '4: md-blank-line',
      '5: md-list-item md-bullet-list',
      '6: md-list-item md-bullet-list',
      '7: md-list-item md-ordered-list',
      '8: md-list-item md-bullet-list',
      '8: md-task-item md-task-done',
      '9: md-blank-line',
      '10: md-blank-line md-blank-line-extra',
      '11: md-blank-line md-blank-line-extra',
    ]);
  });

  test('a nested item is indented and an ordered marker sets its column width', () => {
    const state = previewState('- a\n  - b\n\n10. c\n|');
    const styles = decorationList(previewValue(state).lines).map((range) => (range.value.spec.attributes as Record<string, string>).style ?? '');
    expect(styles[0]).toBe('');
    expect(styles[1]).toContain('--md-list-marker-left: calc(var(--editor-padding-x) + 24px)');
    expect(styles[3]).toContain('--md-marker: "10."');
    expect(styles[3]).toContain('--md-list-marker-width: 2.04em');
  });

  test('inline tags, sub- and superscripts and highlights give their classes', () => {
    const state = previewState('<kbd>K</kbd> <a href="javascript:x">bad</a> <a href="https://ok">ok</a> ==hi== x~2~ y^3^\n|');
    expect(marks(state)).toEqual(expect.arrayContaining(['md-kbd:K', 'cm-md-link:ok', 'md-highlight:hi', 'md-sub:2', 'md-sup:3']));
    expect(marks(state)).not.toContain('cm-md-link:bad');
  });
});

describe('inline widgets in headings', () => {
  // The highlighter's heading classes do not wrap the preview's widgets; each widget gets its own.
  test.each([
    ['### A $x$ &amp; [^n]\n\n[^n]: note\n|', ['cm-md-h3:$x$', 'cm-md-h3:&amp;', 'cm-md-h3:[^n]']],
    ['# A **$x$**\n|', ['cm-md-h1:$x$']],
    ['Para $x$\n|', []],
    ['> # Q $x$\n|', ['cm-md-h1:$x$']],
    // revealed with the widget, so the source is not sized again inside the heading's own class
    ['# A $x|$', []],
  ])('%j gives its widgets the classes %j', (doc, expected) => {
    expect(marks(previewState(doc)).filter((mark) => /^cm-md-h\d:/.test(mark))).toEqual(expected);
  });
});

describe('rebuilding', () => {
  test('a refresh rebuilds with the same result', () => {
    const state = previewState('a **b** $x$ [^n]\n\n[^n]: note\n|');
    const refreshed = state.update({ effects: refreshPreview.of(null) }).state;
    expect(shown(refreshed)).toBe(shown(state));
  });
});

describe('the first build on a busy machine', () => {
  test('a new field shows its whole first window rendered, however slowly the parse goes', () => {
    // Every look at the clock finds 30 ms gone: the parse gets a few steps per 100 ms.
    let now = 0;
    const clock = vi.spyOn(Date, 'now').mockImplementation(() => (now += 30));
    try {
      const paragraphs = Array.from({ length: 60 }, (_, i) => `**p${i}**`);
      const state = stateOf(paragraphs.join('\n\n') + '\n|', previewExtensions());
      const value = state.field(testField);
      expect(value.complete).toBe(true);
      expect(shown(state)).toContain('p59\n');
    } finally {
      clock.mockRestore();
    }
  });
});
