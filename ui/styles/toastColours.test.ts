/** The toast kinds keep their colours apart: info neutral, success green, error red, in both themes. */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import { customProperties, declaredValue, evaluateColour, hexOf, parseRules } from './testing/cssColours';

const rules = parseRules(readFileSync(join(process.cwd(), 'ui/styles/frame.css'), 'utf8'));
const themes = {
  light: customProperties(rules, ':root'),
  dark: new Map([...customProperties(rules, ':root'), ...customProperties(rules, ":root[data-theme='dark']")]),
};

function toastColour(selector: string, vars: ReadonlyMap<string, string>) {
  return evaluateColour(declaredValue(rules, selector, 'background')!, vars);
}

describe.each(Object.keys(themes) as (keyof typeof themes)[])('toasts in the %s theme', (theme) => {
  const vars = themes[theme];

  it('show info in a neutral grey, not in the colour of errors or success', () => {
    const info = toastColour('.toast', vars);
    expect(Math.max(info.r, info.g, info.b) - Math.min(info.r, info.g, info.b)).toBeLessThanOrEqual(8);
    expect(hexOf(info)).not.toBe(hexOf(toastColour('.toast--error', vars)));
    expect(hexOf(info)).not.toBe(hexOf(toastColour('.toast--success', vars)));
  });

  it('keep errors red and success green', () => {
    const expected = theme === 'light' ? ['#c42b1c', '#107c10'] : ['#9f2d1e', '#2d6a2d'];
    expect([hexOf(toastColour('.toast--error', vars)), hexOf(toastColour('.toast--success', vars))]).toEqual(expected);
  });
});
