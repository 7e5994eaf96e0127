/**
 * The colours of each Markdown theme's cards, light and dark. Every theme's style sheet sets
 * `--preview-bg`, `-fg`, `-muted`, `-accent` and `-code` on the root for its light variant and
 * again for its dark one; the cards must show both whatever the root shows now, so the values
 * are read once from the loaded style rules.
 */
import { MARKDOWN_THEME_IDS, type MarkdownThemeId } from '../markdownThemes';

/** The five colours a card paints with. */
export interface PreviewColours {
  bg: string;
  fg: string;
  muted: string;
  accent: string;
  code: string;
}

export type ThemePreviewTable = Record<MarkdownThemeId, { light: PreviewColours; dark: PreviewColours }>;

const NAMES = ['bg', 'fg', 'muted', 'accent', 'code'] as const;

/** Neutral colours for a theme whose rules are not loaded (the cards then still read). */
const FALLBACK: { light: PreviewColours; dark: PreviewColours } = {
  light: { bg: '#ffffff', fg: '#1f2328', muted: '#59636e', accent: '#0969da', code: '#f6f8fa' },
  dark: { bg: '#1e1e1e', fg: '#e6e6e6', muted: '#9a9a9a', accent: '#58a6ff', code: '#2a2a2a' },
};

/** The theme and variant a root selector is for: `:root[data-md-theme='x']`, with `[data-theme='dark']` for dark. */
function variantOf(selector: string): { id: string; dark: boolean } | undefined {
  const trimmed = selector.trim();
  if (!trimmed.startsWith(':root') || /\s/.test(trimmed)) return undefined;
  const id = /\[data-md-theme=["']?([\w-]+)["']?\]/.exec(trimmed)?.[1];
  if (!id) return undefined;
  const theme = /\[data-theme=["']?(\w+)["']?\]/.exec(trimmed)?.[1];
  if (theme !== undefined && theme !== 'dark') return undefined;
  return { id, dark: theme === 'dark' };
}

/** Each rule that sets preview colours on a theme's root, in order. */
function* previewRules(rules: CSSRuleList | readonly CSSRule[]): Generator<CSSStyleRule> {
  for (const rule of Array.from(rules)) {
    if ('selectorText' in rule && 'style' in rule) {
      const style = (rule as CSSStyleRule).style;
      if (style.getPropertyValue('--preview-bg') !== '' || style.getPropertyValue('--preview-fg') !== '') yield rule as CSSStyleRule;
    } else if ('cssRules' in rule) {
      yield* previewRules((rule as CSSGroupingRule).cssRules);
    } else if ('styleSheet' in rule && (rule as CSSImportRule).styleSheet) {
      yield* previewRules((rule as CSSImportRule).styleSheet!.cssRules);
    }
  }
}

/** The preview colours of every theme from style sheets; the dark variant starts from the light one. */
export function readThemePreviewColours(sheets: Iterable<{ cssRules: CSSRuleList }>): ThemePreviewTable {
  const found: Record<string, { light: Partial<PreviewColours>; dark: Partial<PreviewColours> }> = {};
  for (const sheet of sheets) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue;
    }
    for (const rule of previewRules(rules)) {
      for (const selector of rule.selectorText.split(',')) {
        const variant = variantOf(selector);
        if (!variant) continue;
        const entry = (found[variant.id] ??= { light: {}, dark: {} });
        for (const name of NAMES) {
          const value = rule.style.getPropertyValue(`--preview-${name}`).trim();
          if (value !== '') entry[variant.dark ? 'dark' : 'light'][name] = value;
        }
      }
    }
  }
  const table = {} as ThemePreviewTable;
  for (const id of MARKDOWN_THEME_IDS) {
    const entry = found[id];
    const light = { ...FALLBACK.light, ...entry?.light };
    table[id] = { light, dark: entry ? { ...light, ...entry.dark } : FALLBACK.dark };
  }
  return table;
}

let cached: ThemePreviewTable | undefined;

/** The page's table, read on first use. */
export function themePreviewColours(): ThemePreviewTable {
  cached ??= readThemePreviewColours(Array.from(document.styleSheets));
  return cached;
}
