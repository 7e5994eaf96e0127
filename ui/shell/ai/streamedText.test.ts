// @vitest-environment happy-dom
import { expect, test } from 'vitest';

import { showText } from './streamedText';

/** Texts shown one after another, the text nodes expected, and how many of the first ones survive from the step before. */
const cases: [string, { text: string; nodes: string[]; kept: number }[]][] = [
  [
    'appended pieces keep the nodes before',
    [
      { text: 'Hel', nodes: ['Hel'], kept: 0 },
      { text: 'Hello', nodes: ['Hel', 'lo'], kept: 1 },
      { text: 'Hello, world', nodes: ['Hel', 'lo', ', world'], kept: 2 },
    ],
  ],
  [
    'the finished answer trimmed takes only the end off',
    [
      { text: 'Hello,', nodes: ['Hello,'], kept: 0 },
      { text: 'Hello, world \n\n', nodes: ['Hello,', ' world \n\n'], kept: 1 },
      { text: 'Hello, world', nodes: ['Hello,', ' world'], kept: 2 },
    ],
  ],
  [
    'a shorter text takes whole nodes and part of one off the end',
    [
      { text: 'ab', nodes: ['ab'], kept: 0 },
      { text: 'abcd', nodes: ['ab', 'cd'], kept: 1 },
      { text: 'abcdef', nodes: ['ab', 'cd', 'ef'], kept: 2 },
      { text: 'a', nodes: ['a'], kept: 1 },
    ],
  ],
  [
    'a change in the middle rewrites from there on',
    [
      { text: 'one ', nodes: ['one '], kept: 0 },
      { text: 'one two', nodes: ['one ', 'two'], kept: 1 },
      { text: 'one too', nodes: ['one ', 't', 'oo'], kept: 2 },
    ],
  ],
  [
    'other text replaces everything',
    [
      { text: 'Hello', nodes: ['Hello'], kept: 0 },
      { text: 'Other', nodes: ['Other'], kept: 0 },
      { text: '', nodes: [], kept: 0 },
    ],
  ],
];

test.each(cases)('%s', (_, steps) => {
  const element = document.createElement('div');
  let shown = '';
  for (const { text, nodes, kept } of steps) {
    const before = [...element.childNodes];
    showText(element, shown, text);
    shown = text;
    const after = [...element.childNodes];
    expect(after.map((n) => n.textContent)).toEqual(nodes);
    for (let i = 0; i < kept; i++) expect(after[i]).toBe(before[i]);
    if (kept < before.length && kept < after.length) expect(after[kept]).not.toBe(before[kept]);
  }
});
