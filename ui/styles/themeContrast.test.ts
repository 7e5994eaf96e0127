/**
 * Every Markdown theme, in its light and its dark variant, keeps the document and the window
 * readable: the theme's colours are resolved the way the page resolves them (the palette,
 * then the dark palette, then the theme's own blocks) and each text is measured against what
 * lies behind it (WCAG AA: 4.5:1 for text, 3:1 for marks that are no text).
 */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import { MARKDOWN_THEME_IDS } from '../shell/settings/markdownThemes';
import { contrastRatio, customProperties, evaluateColour, flatten, hexOf, parseRules } from './testing/cssColours';

const read = (path: string) => parseRules(readFileSync(join(process.cwd(), path), 'utf8'));
const palette = read('ui/styles/palette.css');

function themeVariables(id: string, dark: boolean): Map<string, string> {
  const theme = read(`ui/styles/themes/${id}.css`);
  const blocks = [customProperties(palette, ':root')];
  if (dark || id === 'night') blocks.push(customProperties(palette, ":root[data-theme='dark']"));
  blocks.push(customProperties(theme, `:root[data-md-theme='${id}']`));
  if (dark) blocks.push(customProperties(theme, `:root[data-md-theme='${id}'][data-theme='dark']`));
  return new Map(blocks.flatMap((block) => [...block]));
}

/** A text variable, what lies behind it (bottom first), and the ratio it needs. */
const PAIRS: [what: string, text: string, behind: string[], needs: number][] = [
  ['document text', '--md-fg', ['--md-editor-bg'], 4.5],
  ['headings', '--md-heading-color', ['--md-editor-bg'], 4.5],
  ['links', '--md-accent', ['--md-editor-bg'], 4.5],
  ['muted text and list markers', '--md-muted', ['--md-editor-bg'], 4.5],
  ['quotes', '--md-blockquote-fg', ['--md-editor-bg', '--md-quote-bg'], 4.5],
  ['inline code', '--md-inline-code-fg', ['--md-editor-bg', '--md-inline-code-bg'], 4.5],
  ['code blocks', '--md-code-fg', ['--md-editor-bg', '--md-code-bg'], 4.5],
  // Comments are set back from the code on purpose; they still must read at 3:1.
  ['code comments', '--md-code-comment', ['--md-editor-bg', '--md-code-bg'], 3],
  ['code keywords', '--md-code-keyword', ['--md-editor-bg', '--md-code-bg'], 4.5],
  ['code strings', '--md-code-string', ['--md-editor-bg', '--md-code-bg'], 4.5],
  ['window text', '--fg', ['--bg'], 4.5],
  ['tool bar text', '--fg', ['--bg-toolbar'], 4.5],
  ['muted window text', '--fg-muted', ['--bg-toolbar'], 4.5],
  ['accent text in the window', '--accent-hover', ['--bg'], 4.5],
  ['text on an accent button', '--on-accent', ['--accent'], 4.5],
  ['the focus ring', '--focus-ring', ['--bg'], 3],
];

describe.each(MARKDOWN_THEME_IDS.flatMap((id) => [[id, 'light'] as const, [id, 'dark'] as const]))('the %s theme, %s', (id, variant) => {
  const vars = themeVariables(id, variant === 'dark');
  it.each(PAIRS)('%s reaches WCAG AA', (_what, text, behind, needs) => {
    const background = flatten(behind.map((name) => evaluateColour(`var(${name})`, vars)));
    const foreground = evaluateColour(`var(${text})`, vars);
    const ratio = contrastRatio(foreground, background);
    expect(ratio, `${hexOf(foreground)} on ${hexOf(background)} needs ${needs}:1`).toBeGreaterThanOrEqual(needs);
  });
});

describe('theme blocks', () => {
  it('gives every theme a light block with the five colours of its card, and a dark one except Night', () => {
    const missing: string[] = [];
    for (const id of MARKDOWN_THEME_IDS) {
      const theme = read(`ui/styles/themes/${id}.css`);
      const light = customProperties(theme, `:root[data-md-theme='${id}']`);
      for (const name of ['--bg', '--accent', '--preview-bg', '--preview-fg', '--preview-muted', '--preview-accent', '--preview-code'])
        if (!light.has(name)) missing.push(`${id} ${name}`);
      const dark = customProperties(theme, `:root[data-md-theme='${id}'][data-theme='dark']`);
      if ((dark.size > 0) === (id === 'night')) missing.push(`${id} dark block`);
    }
    expect(missing).toEqual([]);
  });
});
