/**
 * The theme layers of exported documents: for each Markdown theme, its page
 * colour and, for the effective colour mode, the variables and rules that
 * give the document the theme's character. Layers follow the base style
 * sheet (and the dark overrides), so they only say what differs.
 */

/** The colour mode a document is exported in. */
export type ExportMode = 'light' | 'dark';

interface ThemeLayer {
  /** Page colour in light and dark mode. */
  page: Record<ExportMode, string>;
  /** Variables for each mode, written into a `:root` rule. */
  vars: Record<ExportMode, Record<string, string>>;
  /** Rules that hold in both modes (they read the variables). */
  rules?: string;
}

const SERIF_FALLBACKS = 'Georgia, "Times New Roman", Times, "Songti SC", "Noto Serif SC", SimSun, serif';
const SANS_FALLBACKS =
  '"Helvetica Neue", Helvetica, Arial, "PingFang SC", "Microsoft YaHei", sans-serif';

const DEFAULT_PAGE: Record<ExportMode, string> = { light: '#fcfcfd', dark: '#181a1f' };

const THEME_LAYERS: Readonly<Record<string, ThemeLayer>> = {
  pixyll: {
    page: { light: '#ffffff', dark: '#1e2024' },
    vars: {
      light: { '--doc-fg': '#333333', '--doc-accent': '#463f5c', '--doc-muted': '#6a6a6a', '--doc-border': '#e3e3e3', '--doc-panel': '#f6f6f6' },
      dark: { '--doc-fg': '#dde1e7', '--doc-accent': '#a6b8e0', '--doc-muted': '#a4abb6', '--doc-border': '#3a3e46', '--doc-panel': '#272a30' },
    },
    rules: `body { font-family: "Merriweather", ${SERIF_FALLBACKS}; line-height: 1.8; max-width: 1060px; }
:root { --doc-heading: "Lato", ${SANS_FALLBACKS}; }
h1 { font-size: 2.4em; font-weight: 800; }
h2 { font-size: 1.65em; }
a { text-decoration: underline; }
:not(pre) > code { background: none; padding: 0; }
blockquote { font-style: italic; border-left: 5px solid var(--doc-border); background: none; }
th, td { border: 0; border-bottom: 1px solid var(--doc-border); }
th { background: none; border-bottom: 2px solid var(--doc-fg); }
`,
  },
  github: {
    page: { light: '#ffffff', dark: '#0d1117' },
    vars: {
      light: { '--doc-fg': '#333333', '--doc-accent': '#4183c4', '--doc-muted': '#777777', '--doc-border': '#dfe2e5', '--doc-panel': '#f6f8fa', '--doc-stripe': '#f8f8f8' },
      dark: { '--doc-fg': '#e6edf3', '--doc-accent': '#58a6ff', '--doc-muted': '#8d96a0', '--doc-border': '#30363d', '--doc-panel': '#161b22', '--doc-code-bg': '#161b22', '--doc-inline-code-bg': '#262c36', '--doc-stripe': '#131820' },
    },
    rules: `body { max-width: 1040px; }
:root { --doc-heading: "Open Sans", "Clear Sans", ${SANS_FALLBACKS}; }
h1, h2 { border-bottom: 1px solid var(--doc-border); padding-bottom: 0.3em; }
blockquote { border-left: 4px solid var(--doc-border); background: none; }
:not(pre) > code { border: 1px solid var(--doc-border); }
th { background: var(--doc-panel); }
tr:nth-child(2n) td { background: var(--doc-stripe); }
`,
  },
  newsprint: {
    page: { light: '#f3f2ee', dark: '#201e1c' },
    vars: {
      light: { '--doc-fg': '#1f0909', '--doc-accent': '#065588', '--doc-muted': '#5c5552', '--doc-border': '#d7d3c8', '--doc-panel': '#dadada', '--doc-code-bg': '#e8e6df', '--doc-stripe': '#e8e7e7' },
      dark: { '--doc-fg': '#e2dcd2', '--doc-accent': '#74b0d9', '--doc-muted': '#aaa295', '--doc-border': '#3d3934', '--doc-panel': '#34302b', '--doc-code-bg': '#2a2724', '--doc-stripe': '#2a2724' },
    },
    rules: `body, h1, h2, h3, h4, h5, h6 { font-family: "PT Serif", ${SERIF_FALLBACKS}; }
body { line-height: 1.75; max-width: 960px; }
:root { --doc-radius: 0; --doc-heading: "PT Serif", ${SERIF_FALLBACKS}; }
h1 { font-weight: 400; border-bottom: 1px solid var(--doc-fg); }
:not(pre) > code { border-radius: 0; }
blockquote { font-style: italic; }
th, td { border: 0; }
th { background: var(--doc-panel); }
tr:nth-child(2n) td { background: var(--doc-stripe); }
`,
  },
  whitey: {
    page: { light: '#fefefe', dark: '#1c1d1f' },
    vars: {
      light: { '--doc-fg': '#333333', '--doc-accent': '#2484c1', '--doc-muted': '#777777', '--doc-border': '#dddddd', '--doc-panel': '#f6f6f6' },
      dark: { '--doc-fg': '#dcdfe4', '--doc-accent': '#5cb0e5', '--doc-muted': '#a3a8b0', '--doc-border': '#3a3c40', '--doc-panel': '#26272a' },
    },
    rules: `body, h1, h2, h3, h4, h5, h6 { font-family: "Vollkorn", Palatino, "Book Antiqua", ${SERIF_FALLBACKS}; }
body { max-width: 960px; }
:root { --doc-heading: "Vollkorn", Palatino, ${SERIF_FALLBACKS}; }
h1, h2, h3 { text-align: center; font-weight: 400; }
h3 { font-style: italic; }
h2::after { content: ""; display: block; width: 100px; margin: 0.5em auto 0; border-bottom: 1px solid var(--doc-border); }
blockquote { border-left: 1px solid var(--doc-border); background: none; }
th, td { border-left: 0; border-right: 0; }
th { background: none; }
`,
  },
  night: {
    page: { light: '#363b40', dark: '#363b40' },
    vars: {
      light: {},
      dark: { '--doc-bg': '#363b40', '--doc-fg': '#b8bfc6', '--doc-accent': '#e0e0e0', '--doc-muted': '#9da5ad', '--doc-border': '#474d54', '--doc-panel': '#2f3338', '--doc-code-bg': '#333333', '--doc-inline-code-bg': '#2f3338', '--doc-mark': '#d3d40e', '--doc-mark-fg': '#1e1e1e' },
    },
    rules: `body { max-width: 1040px; }
h1, h2, h3, h4, h5, h6, strong, b { color: #dedede; }
a { text-decoration: underline; }
blockquote { border-left: 2px solid var(--doc-border); background: none; }
`,
  },
  lapis: {
    page: { light: '#ffffff', dark: '#191e26' },
    vars: {
      light: { '--doc-fg': '#2b323b', '--doc-accent': '#4870ac', '--doc-muted': '#5f6b7a', '--doc-border': '#dbe2ec', '--doc-panel': '#eef3fa', '--doc-tint': '#f5f8fc' },
      dark: { '--doc-fg': '#d9e1ec', '--doc-accent': '#7aa2f7', '--doc-muted': '#9aa6b8', '--doc-border': '#2f3846', '--doc-panel': '#222a36', '--doc-tint': '#1e2530' },
    },
    rules: `body { max-width: 1040px; }
h1, h2, h3 { color: var(--doc-accent); }
h1::after { content: ""; display: block; width: 60px; height: 3px; margin-top: 0.35em; background: var(--doc-accent); }
h2 { border-left: 4px solid var(--doc-accent); padding-left: 0.6em; }
blockquote { background: var(--doc-tint); }
th { background: var(--doc-panel); }
tr:nth-child(2n) td { background: var(--doc-tint); }
`,
  },
  sepia: {
    page: { light: '#faf6ee', dark: '#221e1a' },
    vars: {
      light: { '--doc-fg': '#3a3026', '--doc-accent': '#a84b31', '--doc-muted': '#76685a', '--doc-border': '#e2d8c7', '--doc-panel': '#f1ebdf', '--doc-warm': '#c9a77c' },
      dark: { '--doc-fg': '#e5dcd0', '--doc-accent': '#d9915b', '--doc-muted': '#ada08f', '--doc-border': '#3d352d', '--doc-panel': '#2b2620', '--doc-warm': '#8a6a48' },
    },
    rules: `body, h1, h2, h3, h4, h5, h6 { font-family: Georgia, "Times New Roman", "Songti SC", "Noto Serif SC", SimSun, serif; }
body { line-height: 1.85; max-width: 960px; }
:root { --doc-heading: Georgia, "Times New Roman", "Songti SC", "Noto Serif SC", SimSun, serif; }
h1 { border-bottom: 1px solid var(--doc-warm); padding-bottom: 0.25em; }
blockquote { font-style: italic; border-left: 3.5px solid var(--doc-warm); background: none; }
th, td { border-left: 0; border-right: 0; }
th { background: none; border-top: 1.5px solid var(--doc-warm); border-bottom: 1.5px solid var(--doc-warm); }
`,
  },
  nord: {
    page: { light: '#f6f8fb', dark: '#2e3440' },
    vars: {
      light: { '--doc-fg': '#2e3440', '--doc-accent': '#5e81ac', '--doc-muted': '#4c566a', '--doc-border': '#d8dee9', '--doc-panel': '#e5e9f0', '--doc-tint': '#eceff4', '--doc-heading-fg': '#2e3440' },
      dark: { '--doc-fg': '#eceff4', '--doc-accent': '#88c0d0', '--doc-muted': '#d8dee9', '--doc-border': '#434c5e', '--doc-panel': '#3b4252', '--doc-code-bg': '#3b4252', '--doc-inline-code-bg': '#434c5e', '--doc-tint': '#353c4a', '--doc-heading-fg': '#88c0d0' },
    },
    rules: `body { max-width: 1040px; }
h1, h2, h3 { color: var(--doc-heading-fg); }
blockquote { background: var(--doc-tint); border-left: 3.5px solid var(--doc-accent); }
th { background: var(--doc-panel); }
tr:nth-child(2n) td { background: var(--doc-tint); }
`,
  },
  academic: {
    page: { light: '#ffffff', dark: '#1a1b1d' },
    vars: {
      light: { '--doc-fg': '#1a1a1a', '--doc-accent': '#1d4e89', '--doc-muted': '#555555', '--doc-border': '#d6d6d2', '--doc-panel': '#f5f5f2' },
      dark: { '--doc-fg': '#e2e2df', '--doc-accent': '#7aa7dc', '--doc-muted': '#a8a8a4', '--doc-border': '#3a3b3e', '--doc-panel': '#242528' },
    },
    rules: `body, h1, h2, h3, h4, h5, h6 { font-family: "STIX Two Text", "Times New Roman", ${SERIF_FALLBACKS}; }
body { line-height: 1.85; max-width: 960px; }
:root { --doc-radius: 0; --doc-heading: "STIX Two Text", "Times New Roman", ${SERIF_FALLBACKS}; }
h1 { text-align: center; border-bottom: 1px solid var(--doc-fg); padding-bottom: 0.3em; }
blockquote { font-style: italic; border-left: 1px solid var(--doc-muted); background: none; }
table { border-top: 2px solid var(--doc-fg); border-bottom: 2px solid var(--doc-fg); }
th, td { border: 0; padding: 8px 14px; background: none; }
th { border-bottom: 1px solid var(--doc-fg); }
`,
  },
  vue: {
    page: DEFAULT_PAGE,
    vars: {
      light: { '--doc-border': '#e2e8e5', '--doc-accent': '#42b883', '--doc-panel': '#f1f6f4', '--doc-code-bg': '#f1f6f4', '--doc-radius': '4px' },
      dark: { '--doc-border': '#33403a', '--doc-accent': '#42d392', '--doc-panel': '#1f2623', '--doc-code-bg': '#16181d', '--doc-radius': '4px' },
    },
  },
  minimal: {
    page: DEFAULT_PAGE,
    vars: {
      light: { '--doc-border': '#e1e5e4', '--doc-accent': '#647a76', '--doc-panel': '#f2f4f4', '--doc-code-bg': '#f2f4f4', '--doc-radius': '2px' },
      dark: { '--doc-border': '#363b3a', '--doc-accent': '#9aacaa', '--doc-panel': '#222625', '--doc-code-bg': '#222625', '--doc-radius': '2px' },
    },
  },
};

/** Whether `theme` always exports dark, whatever the interface's colour theme. */
export function isAlwaysDarkTheme(theme: string): boolean {
  return theme === 'night';
}

function variablesRule(vars: Record<string, string>): string {
  const entries = Object.entries(vars);
  if (entries.length === 0) return '';
  return `:root {\n${entries.map(([name, value]) => `  ${name}: ${value};`).join('\n')}\n}\n`;
}

/**
 * The theme layer of Markdown theme `theme` for `mode`: the page rule, then
 * (for a known theme) its variables and rules. An unknown name gets the page
 * rule with the default page colours only.
 */
export function exportThemeCss(theme: string, mode: ExportMode): string {
  const layer = Object.hasOwn(THEME_LAYERS, theme) ? THEME_LAYERS[theme] : undefined;
  const page = (layer?.page ?? DEFAULT_PAGE)[mode];
  const pageRule = `html, body { background: ${page}; }\n`;
  if (!layer) return pageRule;
  return pageRule + variablesRule({ '--doc-bg': page, ...layer.vars[mode] }) + (layer.rules ?? '');
}
