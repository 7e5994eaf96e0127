/**
 * Reads the colours of the interface's style sheets the way the page resolves them, for the
 * contrast checks: the custom properties of the light root and of the dark theme, the
 * declarations of a rule, and colour expressions (hex, rgb()/rgba(), `var()` with
 * fallbacks, `color-mix(in srgb, …)`, white/black/transparent) turned into RGBA values.
 */

/** A colour with straight (not premultiplied) alpha; channels 0–255, alpha 0–1. */
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** One rule of a style sheet: its selectors and its declarations in order. */
export interface CssRule {
  selectors: string[];
  declarations: [property: string, value: string][];
}

/** The top-level style rules of a sheet (rules inside @media and @keyframes are skipped). */
export function parseRules(css: string): CssRule[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const rules: CssRule[] = [];
  let at = 0;
  while (at < text.length) {
    const open = text.indexOf('{', at);
    if (open < 0) break;
    const prelude = text.slice(at, open).trim();
    // Find the matching close brace (at-rules nest blocks).
    let depth = 1;
    let end = open + 1;
    for (; end < text.length && depth > 0; end++) {
      if (text[end] === '{') depth++;
      else if (text[end] === '}') depth--;
    }
    const body = text.slice(open + 1, end - 1);
    if (!prelude.startsWith('@')) {
      rules.push({
        selectors: prelude.split(',').map((s) => s.trim().replace(/\s+/g, ' ')),
        declarations: body
          .split(';')
          .map((d) => d.trim())
          .filter((d) => d.includes(':'))
          .map((d) => {
            const colon = d.indexOf(':');
            return [d.slice(0, colon).trim(), d.slice(colon + 1).trim()] as [string, string];
          }),
      });
    }
    at = end;
  }
  return rules;
}

/** The last value of `property` in the rules that list `selector` (as written), or undefined. */
export function declaredValue(rules: readonly CssRule[], selector: string, property: string): string | undefined {
  let value: string | undefined;
  for (const rule of rules) {
    if (!rule.selectors.includes(selector)) continue;
    for (const [name, v] of rule.declarations) if (name === property) value = v;
  }
  return value;
}

/** The custom properties set by rules of exactly `selector`, later ones winning. */
export function customProperties(rules: readonly CssRule[], selector: string): Map<string, string> {
  const vars = new Map<string, string>();
  for (const rule of rules) {
    if (!rule.selectors.includes(selector)) continue;
    for (const [name, value] of rule.declarations) if (name.startsWith('--')) vars.set(name, value);
  }
  return vars;
}

const NAMED: Record<string, Rgba> = {
  white: { r: 255, g: 255, b: 255, a: 1 },
  black: { r: 0, g: 0, b: 0, a: 1 },
  transparent: { r: 0, g: 0, b: 0, a: 0 },
};

/** Splits at top-level commas (not those inside parentheses). */
function splitArguments(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '(') depth++;
    else if (text[i] === ')') depth--;
    else if (text[i] === ',' && depth === 0) {
      parts.push(text.slice(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(text.slice(start).trim());
  return parts;
}

/** The text inside `name(…)` when `value` is exactly such a call. */
function callArguments(value: string, name: string): string | undefined {
  if (!value.startsWith(`${name}(`) || !value.endsWith(')')) return undefined;
  return value.slice(name.length + 1, -1);
}

function hex(value: string): Rgba | undefined {
  const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(value);
  if (!m) return undefined;
  const digits = m[1].length === 3 ? [...m[1]].map((d) => d + d).join('') : m[1];
  return {
    r: parseInt(digits.slice(0, 2), 16),
    g: parseInt(digits.slice(2, 4), 16),
    b: parseInt(digits.slice(4, 6), 16),
    a: 1,
  };
}

/** Mixes two colours in sRGB by percentages, as `color-mix(in srgb, …)` does (premultiplied). */
function mix(first: Rgba, p1: number, second: Rgba, p2: number): Rgba {
  const sum = p1 + p2;
  const w1 = p1 / sum;
  const w2 = p2 / sum;
  const a = first.a * w1 + second.a * w2;
  if (a === 0) return { r: 0, g: 0, b: 0, a: 0 };
  const channel = (c: 'r' | 'g' | 'b') => (first[c] * first.a * w1 + second[c] * second.a * w2) / a;
  return { r: channel('r'), g: channel('g'), b: channel('b'), a: a * Math.min(1, sum / 100) };
}

/** A colour stop of color-mix: the colour and its percentage, if one was written. */
function mixStop(text: string, vars: ReadonlyMap<string, string>, inherited?: Rgba): [Rgba, number | undefined] {
  const m = /^(.*?)\s+(\d+(?:\.\d+)?)%$/.exec(text);
  return m ? [evaluateColour(m[1], vars, inherited), Number(m[2])] : [evaluateColour(text, vars, inherited), undefined];
}

/** The value of `var()` references (a custom property, else the fallback), for non-colour values. */
export function resolveVariables(expression: string, vars: ReadonlyMap<string, string>): string {
  const value = expression.trim();
  const reference = callArguments(value, 'var');
  if (reference === undefined) return value;
  const [name, ...fallback] = splitArguments(reference);
  const bound = vars.get(name);
  if (bound !== undefined) return resolveVariables(bound, vars);
  if (fallback.length === 0) throw new Error(`${name} is not defined`);
  return resolveVariables(fallback.join(', '), vars);
}

/**
 * The colour an expression gives with these custom properties; `inherited` stands for
 * `inherit` and `currentColor`. Throws for what it cannot read.
 */
export function evaluateColour(expression: string, vars: ReadonlyMap<string, string>, inherited?: Rgba): Rgba {
  const value = expression.trim();
  if (value === 'inherit' || value.toLowerCase() === 'currentcolor') {
    if (!inherited) throw new Error(`${value} without an inherited colour`);
    return inherited;
  }
  const named = NAMED[value.toLowerCase()];
  if (named) return named;
  const fromHex = hex(value);
  if (fromHex) return fromHex;

  const rgb = callArguments(value, 'rgba') ?? callArguments(value, 'rgb');
  if (rgb !== undefined) {
    const [r, g, b, a = '1'] = splitArguments(rgb).map((p) => p.trim());
    return { r: Number(r), g: Number(g), b: Number(b), a: Number(a) };
  }

  if (callArguments(value, 'var') !== undefined) return evaluateColour(resolveVariables(value, vars), vars, inherited);

  const mixed = callArguments(value, 'color-mix');
  if (mixed !== undefined) {
    const [space, first, second] = splitArguments(mixed);
    if (space !== 'in srgb') throw new Error(`color-mix ${space} is not read here`);
    const [c1, q1] = mixStop(first, vars, inherited);
    const [c2, q2] = mixStop(second, vars, inherited);
    const p1 = q1 ?? (q2 === undefined ? 50 : 100 - q2);
    const p2 = q2 ?? 100 - p1;
    return mix(c1, p1, c2, p2);
  }
  throw new Error(`cannot read the colour ${value}`);
}

/** `top` painted over `bottom` (source-over). */
export function over(top: Rgba, bottom: Rgba): Rgba {
  const a = top.a + bottom.a * (1 - top.a);
  if (a === 0) return { r: 0, g: 0, b: 0, a: 0 };
  const channel = (c: 'r' | 'g' | 'b') => (top[c] * top.a + bottom[c] * bottom.a * (1 - top.a)) / a;
  return { r: channel('r'), g: channel('g'), b: channel('b'), a };
}

/** Layers painted bottom first; the result is opaque when the bottom layer is. */
export function flatten(layers: readonly Rgba[]): Rgba {
  return layers.reduce((below, layer) => over(layer, below));
}

/** The colour with its opacity multiplied (an element's `opacity`). */
export function withOpacity(colour: Rgba, opacity: number): Rgba {
  return { ...colour, a: colour.a * opacity };
}

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** WCAG relative luminance of an opaque colour. */
export function luminance(colour: Rgba): number {
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

/** WCAG contrast ratio of a foreground over an opaque background (the foreground's alpha is painted in). */
export function contrastRatio(foreground: Rgba, background: Rgba): number {
  const fg = over(foreground, background);
  const [light, dark] = [luminance(fg), luminance(background)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/** `#rrggbb` of an opaque colour, for messages. */
export function hexOf(colour: Rgba): string {
  return `#${[colour.r, colour.g, colour.b].map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
}
