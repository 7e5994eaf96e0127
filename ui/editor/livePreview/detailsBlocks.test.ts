import { ensureSyntaxTree } from '@codemirror/language';
import { describe, expect, test } from 'vitest';

import { unitsBetween } from './previewUnits';
import { fullBuild, previewState } from './testing/previewState';

/** The units of `text` (no cursor mark) that overlap `from`…`to`, as "name from-to". */
function units(text: string, from = 0, to = text.length): string[] {
  const state = previewState(text.replace(/\|/g, '¦') + '|');
  const tree = ensureSyntaxTree(state, state.doc.length, 60000)!;
  return unitsBetween(state.doc, tree, from, to, 0)
    .filter((unit) => unit.name !== 'Blank')
    .map((unit) => `${unit.name} ${state.doc.sliceString(unit.from, unit.to).split('\n')[0]}…${state.doc.sliceString(unit.from, unit.to).split('\n').pop()}`);
}

const SPREAD = '<details>\n<summary>More</summary>\n\nBody with **bold**.\n\n</details>';

describe('details elements spread over blocks', () => {
  test.each([
    ['summary and body apart', SPREAD, ['Details <details>…</details>']],
    ['all in one block', '<details>\n<summary>S</summary>\nbody\n</details>', ['HTMLBlock <details>…</details>']],
    ['with attributes, then more text', '<details open class="x">\n\nbody\n\n</details>\n\nAfter.', ['Details <details open class="x">…</details>', 'Paragraph After.…After.']],
    [
      'nested: the outer element wins',
      '<details>\n\n<details>\n<summary>in</summary>\n\ninner\n\n</details>\n\nouter\n\n</details>',
      ['Details <details>…</details>'],
    ],
    ['never closed', '<details>\n\nbody', ['HTMLBlock <details>…<details>', 'Paragraph body…body']],
    ['closing tag not at a line end', '<details>\n\nbody\n\n</details> tail', ['HTMLBlock <details>…<details>', 'Paragraph body…body', 'HTMLBlock </details> tail…</details> tail']],
    ['opening tag not at the block start', '<div><details>\n\nbody\n\n</details>', ['HTMLBlock <div><details>…<div><details>', 'Paragraph body…body', 'HTMLBlock </details>…</details>']],
    ['a closing tag inside a comment does not count', '<details>\n\n<!-- </details> -->\n\nbody\n\n</details>', ['Details <details>…</details>']],
    ['two in a row', `${SPREAD}\n\n${SPREAD}`, ['Details <details>…</details>', 'Details <details>…</details>']],
  ])('%s', (_case, text, expected) => {
    expect(units(text)).toEqual(expected);
  });

  test('a range inside the body belongs to the whole element', () => {
    const text = `Before.\n\n${SPREAD}\n\nAfter.`;
    const at = text.indexOf('Body');
    expect(units(text, at, at)).toEqual(['Details <details>…</details>']);
  });

  test('the whole element is one HTML preview block, its body not decorated in place', () => {
    const state = previewState(`${SPREAD}\n\n|`);
    const built = fullBuild(state);
    expect(built.blocks).toEqual([`0-${SPREAD.length}`]);
    expect(built.statics.filter((d) => d.includes('strong'))).toEqual([]);
  });
});
