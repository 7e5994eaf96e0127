import { describe, expect, it } from 'vitest';
import { exportThemeCss } from './exportThemes';

const THEMES: ReadonlyArray<readonly [string, string, string]> = [
  ['pixyll', '#ffffff', '#1e2024'],
  ['github', '#ffffff', '#0d1117'],
  ['newsprint', '#f3f2ee', '#201e1c'],
  ['whitey', '#fefefe', '#1c1d1f'],
  ['night', '#363b40', '#363b40'],
  ['lapis', '#ffffff', '#191e26'],
  ['sepia', '#faf6ee', '#221e1a'],
  ['nord', '#f6f8fb', '#2e3440'],
  ['academic', '#ffffff', '#1a1b1d'],
  ['vue', '#fcfcfd', '#181a1f'],
  ['minimal', '#fcfcfd', '#181a1f'],
];

describe('exportThemeCss', () => {
  it.each(THEMES)('%s starts with its page colour (light %s, dark %s)', (theme, light, dark) => {
    expect(exportThemeCss(theme, 'light').startsWith(`html, body { background: ${light}; }\n`)).toBe(true);
    expect(exportThemeCss(theme, 'dark').startsWith(`html, body { background: ${dark}; }\n`)).toBe(true);
  });

  it.each([
    ['pixyll', 'light', ['--doc-fg: #333333', '--doc-accent: #463f5c', '"Lato"', '"Merriweather"', 'max-width: 1060px']],
    ['github', 'light', ['--doc-accent: #4183c4', '"Open Sans"', 'max-width: 1040px']],
    ['github', 'dark', ['--doc-fg: #e6edf3', '--doc-accent: #58a6ff']],
    ['newsprint', 'dark', ['--doc-fg: #e2dcd2', '--doc-accent: #74b0d9', '"PT Serif"']],
    ['whitey', 'light', ['--doc-accent: #2484c1', '"Vollkorn"', 'width: 100px']],
    ['night', 'dark', ['--doc-fg: #b8bfc6', '--doc-accent: #e0e0e0', '--doc-mark: #d3d40e']],
    ['lapis', 'dark', ['--doc-fg: #d9e1ec', '--doc-accent: #7aa2f7', 'width: 60px; height: 3px']],
    ['sepia', 'light', ['--doc-fg: #3a3026', '--doc-accent: #a84b31', 'line-height: 1.85']],
    ['nord', 'dark', ['--doc-accent: #88c0d0']],
    ['academic', 'light', ['--doc-accent: #1d4e89', '"STIX Two Text"', 'border-top: 2px solid']],
    ['vue', 'light', ['--doc-accent: #42b883', '--doc-radius: 4px']],
    ['minimal', 'dark', ['--doc-accent: #9aacaa', '--doc-radius: 2px']],
  ] as const)('%s in %s mode carries its character', (theme, mode, fragments) => {
    const css = exportThemeCss(theme, mode);
    for (const fragment of fragments) expect(css).toContain(fragment);
  });

  it('gives an unknown theme the page rule with the default colours only', () => {
    expect(exportThemeCss('solarized', 'light')).toBe('html, body { background: #fcfcfd; }\n');
    expect(exportThemeCss('toString', 'dark')).toBe('html, body { background: #181a1f; }\n');
  });

  it('only overrides variables in the vue and minimal layers', () => {
    const rules = exportThemeCss('vue', 'light').split('\n').filter((line) => line.includes('{'));
    expect(rules).toEqual(['html, body { background: #fcfcfd; }', ':root {']);
  });
});
