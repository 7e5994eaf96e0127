import { describe, expect, it } from 'vitest';

import { firstScreenNeeds } from './firstScreenAssets';

describe('what the first screen of a document needs loaded', () => {
  it.each([
    ['plain prose', 'Just words, a price of 5 $ and no code.', []],
    ['an inline formula', 'Energy: $E = mc^2$.', ['math']],
    ['a display formula', '$$\n\\int_0^1 x\\,dx\n$$', ['math']],
    ['dollars with spaces are prices, not formulas', 'From $ 5 to $ 10', []],
    ['a backtick fence', '# Title\n\n```js\nlet a = 1;\n```', ['code']],
    ['a tilde fence, indented up to three spaces', '   ~~~\ncode\n~~~', ['code']],
    ['four spaces make an indented block, no fence', '    ```\n', []],
    ['both', '$x$\n\n```\ny\n```', ['math', 'code']],
    ['a formula far below the first screen', `${'word '.repeat(4000)}$x$`, []],
  ])('%s', (_name, text, needs) => {
    expect(firstScreenNeeds(text)).toEqual(needs);
  });
});
