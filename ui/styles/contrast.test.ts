/**
 * Every text (and focus indicator) of the interface against what lies behind it, in the
 * light and the dark theme, read from the style sheets themselves: a colour change that
 * drops a pair below WCAG AA (4.5:1 for text, 3:1 for large text and for indicators) fails
 * here. The table names the rule that paints each side, so a renamed rule fails too.
 *
 * Left out on purpose: disabled entries and buttons (drawn at reduced opacity; WCAG exempts
 * inactive controls) and the lines that focus mode dims around the one being edited.
 */
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import {
  contrastRatio,
  customProperties,
  declaredValue,
  evaluateColour,
  flatten,
  hexOf,
  parseRules,
  resolveVariables,
  withOpacity,
  type CssRule,
  type Rgba,
} from './testing/cssColours';

const SHEETS = {
  palette: 'ui/styles/palette.css',
  startup: 'ui/styles/startup.css',
  frame: 'ui/styles/frame.css',
  documents: 'ui/styles/documents.css',
  editor: 'ui/editor/editor.css',
} as const;
type Sheet = keyof typeof SHEETS;

const rules = Object.fromEntries(
  Object.entries(SHEETS).map(([name, path]) => [name, parseRules(readFileSync(join(process.cwd(), path), 'utf8'))]),
) as Record<Sheet, CssRule[]>;
const allRules = Object.values(rules).flat();

/** A declaration: the sheet, the selector as written there, and the property. */
type Ref = [sheet: Sheet, selector: string, property: string];
/** A layer behind the text: a declaration, optionally drawn at an element's opacity. */
type Layer = Ref | { colour: Ref; opacity: Ref };

interface Pair {
  what: string;
  text: Ref;
  /** Where `inherit` in the text's colour leads: the ancestors' colours, nearest first. */
  inherits?: Ref[];
  /** The text drawn at an element's opacity. */
  textOpacity?: Ref;
  /** What lies behind, bottom layer first (the bottom one is opaque). */
  behind: Layer[];
  /** Large text (at least 24px, or 18.66px bold) and indicators that are no text need 3:1. */
  large?: boolean;
}

const THEMES = {
  light: customProperties(allRules, ':root'),
  dark: new Map([...customProperties(allRules, ':root'), ...customProperties(allRules, ":root[data-theme='dark']")]),
};

function declared([sheet, selector, property]: Ref): string {
  const value = declaredValue(rules[sheet], selector, property);
  if (value === undefined) throw new Error(`${SHEETS[sheet]} has no ${property} for ${selector}`);
  return value;
}

/** The colour of a declaration; shorthands (`outline`, `background: none`) give their colour part. */
function colourOf(ref: Ref, vars: ReadonlyMap<string, string>, inherited?: Rgba): Rgba {
  let value = declared(ref);
  if (value === 'none') value = 'transparent';
  // A colour kept as bare channels ("122 167 230") for gradients to add their alpha to.
  if (ref[2].startsWith('--')) value = `rgb(${value.trim().split(/\s+/).join(', ')})`;
  if (ref[2] === 'outline') value = value.replace(/^\S+\s+(?:solid|dashed|dotted)\s+/, '');
  return evaluateColour(value, vars, inherited);
}

function opacityOf(ref: Ref, vars: ReadonlyMap<string, string>): number {
  const opacity = Number(resolveVariables(declared(ref), vars));
  if (!(opacity >= 0 && opacity <= 1)) throw new Error(`${ref.join(' ')} is no opacity`);
  return opacity;
}

const app: Ref = ['frame', '.app', 'color'];
const appBg: Ref = ['frame', '.app', 'background'];
const titlebarBg: Ref = ['frame', '.titlebar', 'background'];
const menu: Ref = ['frame', '.menu', 'color'];
const menuBg: Ref = ['frame', '.menu', 'background'];
const menuHover: Ref = ['frame', '.menu__item--active', 'background'];
const contextBg: Ref = ['frame', '.context-menu', 'background'];
const contextActive: Ref = ['frame', '.context-menu__item--active', 'background'];
const statusbarBg: Ref = ['frame', '.statusbar', 'background'];
const modal: Ref = ['frame', '.modal', 'color'];
const modalBg: Ref = ['frame', '.modal', 'background'];
const toast: Ref = ['frame', '.toast', 'color'];
// The glow at its strongest: its colour whole (the gradient's centre is a little fainter).
const orb: Layer = { colour: ['frame', '.welcome__orb--one', '--orb'], opacity: ['frame', '.welcome__orb', 'opacity'] };
const tabbarBg: Ref = ['documents', '.doc-tabbar', 'background'];
const activeTabBg: Ref = ['documents', '.doc-tab--active', 'background'];
const editorBg: Ref = ['editor', '.editor-host', 'background'];
const docText: Ref = ['editor', '.editor-host', 'color'];

const PAIRS: Pair[] = [
  { what: 'window text', text: app, behind: [appBg] },
  { what: 'title bar text', text: app, behind: [titlebarBg] },
  { what: 'title bar dot', text: ['frame', '.titlebar__dot', 'color'], behind: [titlebarBg] },
  {
    what: 'unsaved badge',
    text: ['frame', '.titlebar__unsaved', 'color'],
    behind: [titlebarBg, ['frame', '.titlebar__unsaved', 'background']],
  },
  { what: 'window button under the pointer', text: app, behind: [titlebarBg, ['frame', '.titlebar__button:hover', 'background']] },
  {
    what: 'close button under the pointer',
    text: ['frame', '.titlebar__button--close:hover', 'color'],
    behind: [titlebarBg, ['frame', '.titlebar__button--close:hover', 'background']],
  },
  { what: 'open menu title', text: app, behind: [titlebarBg, ['frame', '.menubar__title--open', 'background']] },
  { what: 'menu entry', text: menu, behind: [menuBg] },
  { what: 'highlighted menu entry', text: menu, behind: [menuBg, menuHover] },
  { what: 'menu shortcut', text: ['frame', '.menu__shortcut', 'color'], behind: [menuBg] },
  { what: 'highlighted menu shortcut', text: ['frame', '.menu__shortcut', 'color'], behind: [menuBg, menuHover] },
  { what: 'context menu entry', text: ['frame', '.context-menu', 'color'], behind: [contextBg] },
  { what: 'destructive context menu entry', text: ['frame', '.context-menu__item--danger', 'color'], behind: [contextBg] },
  {
    what: 'highlighted destructive context menu entry',
    text: ['frame', '.context-menu__item--danger', 'color'],
    behind: [contextBg, contextActive],
  },
  { what: 'context menu shortcut', text: ['frame', '.context-menu__shortcut', 'color'], behind: [contextBg, contextActive] },
  { what: 'status bar', text: ['frame', '.statusbar', 'color'], behind: [statusbarBg] },
  { what: 'status bar path under the pointer', text: ['frame', '.statusbar__path:not(:disabled):hover', 'color'], behind: [statusbarBg] },
  { what: 'info toast', text: toast, behind: [['frame', '.toast', 'background']] },
  { what: 'success toast', text: toast, behind: [['frame', '.toast--success', 'background']] },
  { what: 'error toast', text: toast, behind: [['frame', '.toast--error', 'background']] },
  { what: 'dialog text', text: modal, behind: [modalBg] },
  { what: 'dialog button', text: modal, behind: [modalBg, ['frame', '.button', 'background']] },
  {
    what: 'dialog button under the pointer',
    text: modal,
    behind: [modalBg, ['frame', '.button', 'background'], ['frame', '.button:hover', 'background']],
  },
  { what: 'primary button', text: ['frame', '.button--primary', 'color'], behind: [['frame', '.button--primary', 'background']] },
  {
    what: 'primary button under the pointer',
    text: ['frame', '.button--primary', 'color'],
    behind: [['frame', '.button--primary:hover', 'background']],
  },
  { what: 'link button in a dialog', text: ['frame', '.link-button', 'color'], behind: [modalBg] },
  { what: 'link button on the welcome screen', text: ['frame', '.link-button', 'color'], behind: [appBg, orb] },
  { what: 'prompt field', text: modal, behind: [modalBg, ['frame', '.prompt-dialog__field', 'background']] },
  { what: 'about dialog version', text: ['frame', '.about-dialog__version', 'color'], behind: [modalBg] },
  { what: 'shortcut group title', text: ['frame', '.shortcuts-dialog__group h3', 'color'], behind: [modalBg] },
  { what: 'welcome title', text: app, behind: [appBg, orb], large: true },
  { what: 'welcome description', text: ['frame', '.welcome__desc', 'color'], behind: [appBg, orb] },
  { what: 'welcome button', text: app, behind: [appBg, orb, ['frame', '.button', 'background']] },
  { what: 'recent files title', text: ['frame', '.welcome__recent-title', 'color'], behind: [appBg, orb] },
  {
    what: 'recent file path under the pointer',
    text: ['frame', '.welcome__recent-path', 'color'],
    behind: [appBg, orb, ['frame', '.welcome__recent-item:hover', 'background']],
  },
  { what: 'inactive tab', text: app, textOpacity: ['documents', '.doc-tab', 'opacity'], behind: [tabbarBg] },
  { what: 'active tab', text: app, behind: [tabbarBg, activeTabBg] },
  {
    what: 'tab close button under the pointer',
    text: app,
    textOpacity: ['documents', '.doc-tab', 'opacity'],
    behind: [tabbarBg, ['documents', '.doc-tab__close:hover', 'background']],
  },
  // The marker is a symbol that stands for a state (its text is in its label): an indicator.
  {
    what: 'outside-change marker of an inactive tab',
    text: ['documents', '.doc-tab__status', 'color'],
    textOpacity: ['documents', '.doc-tab', 'opacity'],
    behind: [tabbarBg],
    large: true,
  },
  {
    what: 'outside-change marker of the active tab',
    text: ['documents', '.doc-tab__status', 'color'],
    behind: [tabbarBg, activeTabBg],
    large: true,
  },
  { what: 'focus ring of a tab', text: ['documents', '.doc-tab:focus-visible', 'outline'], behind: [tabbarBg], large: true },
  { what: 'edit/preview button', text: app, behind: [appBg, ['documents', '.doc-access', 'background']] },
  { what: 'document text', text: docText, inherits: [app], behind: [appBg, editorBg] },
  { what: 'line numbers', text: ['editor', '.editor-host--line-numbers .cm-gutters', 'color'], behind: [appBg, editorBg] },
  { what: 'heading marks', text: ['editor', '.editor-host .cm-md-heading-mark', 'color'], behind: [appBg, editorBg] },
  { what: 'sixth-level heading', text: ['editor', '.editor-host .cm-md-h6', 'color'], inherits: [docText, app], behind: [appBg, editorBg] },
  { what: 'link in the document', text: ['editor', '.editor-host .cm-md-link', 'color'], inherits: [docText, app], behind: [appBg, editorBg] },
  {
    what: 'find match',
    text: ['editor', '.editor-host .cm-document-search-match', 'color'],
    behind: [appBg, editorBg, ['editor', '.editor-host .cm-document-search-match', 'background']],
  },
  { what: 'start-up title bar', text: ['startup', 'body', 'color'], behind: [['startup', '.startup-titlebar', 'background']] },
];

function ratio(pair: Pair, vars: ReadonlyMap<string, string>): { ratio: number; text: string; behind: string } {
  const layers = pair.behind.map((layer) =>
    Array.isArray(layer) ? colourOf(layer, vars) : withOpacity(colourOf(layer.colour, vars), opacityOf(layer.opacity, vars)),
  );
  const background = flatten(layers);
  const inherited = (pair.inherits ?? []).reduceRight<Rgba | undefined>((outer, ref) => colourOf(ref, vars, outer), undefined);
  let text = colourOf(pair.text, vars, inherited);
  if (pair.textOpacity) text = withOpacity(text, opacityOf(pair.textOpacity, vars));
  return { ratio: contrastRatio(text, background), text: hexOf(flatten([background, text])), behind: hexOf(background) };
}

describe.each(Object.keys(THEMES) as (keyof typeof THEMES)[])('contrast in the %s theme', (theme) => {
  it.each(PAIRS.map((pair) => [pair.what, pair] as const))('%s reaches WCAG AA', (_what, pair) => {
    const needed = pair.large ? 3 : 4.5;
    const result = ratio(pair, THEMES[theme]);
    expect(
      Math.round(result.ratio * 100) / 100,
      `${result.text} on ${result.behind} needs ${needed}:1`,
    ).toBeGreaterThanOrEqual(needed);
  });
});

describe('reading colours', () => {
  it.each<[string, string, Record<string, string>, string]>([
    ['a hex colour', '#0067c0', {}, '#0067c0'],
    ['a short hex colour', '#fff', {}, '#ffffff'],
    ['a variable', 'var(--x)', { '--x': '#123456' }, '#123456'],
    ['a fallback of an unset variable', 'var(--y, var(--x, #000))', { '--x': '#abcdef' }, '#abcdef'],
    ['a mix with white', 'color-mix(in srgb, #000000 25%, #ffffff)', {}, '#bfbfbf'],
  ])('%s', (_what, expression, vars, expected) => {
    expect(hexOf(evaluateColour(expression, new Map(Object.entries(vars))))).toBe(expected);
  });

  it('paints a half-transparent mix over what lies behind', () => {
    const tinted = evaluateColour('color-mix(in srgb, #000000 50%, transparent)', new Map());
    expect(tinted.a).toBeCloseTo(0.5);
    expect(hexOf(flatten([evaluateColour('#ffffff', new Map()), tinted]))).toBe('#808080');
  });

  it('gives the known WCAG ratios', () => {
    const colour = (hex: string) => evaluateColour(hex, new Map());
    expect(contrastRatio(colour('#000000'), colour('#ffffff'))).toBeCloseTo(21, 5);
    expect(contrastRatio(colour('#767676'), colour('#ffffff'))).toBeCloseTo(4.54, 2);
    expect(contrastRatio(colour('#ffffff'), colour('#ffffff'))).toBeCloseTo(1, 5);
  });
});
