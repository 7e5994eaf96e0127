/**
 * The base style sheet of an exported document and its dark overrides.
 * Everything reads the `--doc-*` and `--hljs-*` variables, so a theme layer
 * changes a document by overriding variables and adding a few rules.
 */

/** The system sans-serif stack of exported documents. */
export const SANS_STACK =
  '-apple-system, BlinkMacSystemFont, "Segoe UI", "Noto Sans", Ubuntu, Cantarell, "Helvetica Neue", Arial, "PingFang SC", "Microsoft YaHei", sans-serif';

/** The monospace stack of code in exported documents. */
export const MONO_STACK =
  'ui-monospace, SFMono-Regular, "JetBrains Mono", Menlo, Consolas, "Liberation Mono", "Courier New", monospace';

/** Document variables with their light values, then the rules. */
export const BASE_EXPORT_CSS = `:root {
  --doc-bg: #fcfcfd;
  --doc-fg: #24272d;
  --doc-muted: #68707c;
  --doc-border: #dfe3e8;
  --doc-accent: #3268c8;
  --doc-panel: #f3f5f8;
  --doc-code-bg: var(--doc-panel);
  --doc-inline-code-bg: var(--doc-panel);
  --doc-inline-code-fg: currentColor;
  --doc-mark: #fff0a8;
  --doc-mark-fg: currentColor;
  --doc-radius: 8px;
  --doc-heading: ${SANS_STACK};
  --hljs-fg: #24292f;
  --hljs-comment: #6e7781;
  --hljs-keyword: #cf222e;
  --hljs-string: #0a3069;
  --hljs-number: #0550ae;
  --hljs-title: #8250df;
  --hljs-builtin: #953800;
  --hljs-operator: #57606a;
}
*, *::before, *::after { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html, body { background: var(--doc-bg); color: var(--doc-fg); }
body {
  font-family: ${SANS_STACK};
  line-height: 1.78;
  max-width: 960px;
  margin: 2rem auto;
  padding: 0 2rem;
}
h1, h2, h3, h4, h5, h6 { font-family: var(--doc-heading); letter-spacing: -0.015em; line-height: 1.3; }
hr { border: 0; border-top: 1px solid var(--doc-border); margin: 1.6em 0; }
img { max-width: 100%; height: auto; border: 1px solid var(--doc-border); border-radius: var(--doc-radius); }
table { border-collapse: collapse; width: 100%; margin: 1.1em 0; }
th, td {
  border: 1px solid var(--doc-border);
  padding: 8px 12px;
  text-align: left;
  vertical-align: top;
  overflow-wrap: break-word;
  word-break: break-word;
}
th[align="center"], td[align="center"] { text-align: center; }
th[align="right"], td[align="right"] { text-align: right; }
th { background: var(--doc-panel); font-weight: 600; }
td code, th code { word-break: break-all; }
blockquote {
  margin: 1em 0;
  padding: 0.55em 1em;
  border-left: 3.5px solid var(--doc-accent);
  color: var(--doc-muted);
  background: color-mix(in srgb, var(--doc-accent) 5%, transparent);
}
blockquote > :first-child { margin-top: 0; }
blockquote > :last-child { margin-bottom: 0; }
pre {
  background: var(--doc-code-bg);
  color: var(--hljs-fg);
  border: 1px solid var(--doc-border);
  padding: 0.95em 1.15em;
  border-radius: var(--doc-radius);
  overflow-x: auto;
  line-height: 1.6;
}
pre code { background: none; border: 0; padding: 0; color: inherit; }
code, kbd, samp, pre { font-family: ${MONO_STACK}; font-size: 0.9em; }
pre code { font-size: 1em; }
:not(pre) > code {
  background: var(--doc-inline-code-bg);
  color: var(--doc-inline-code-fg);
  border-radius: 4px;
  padding: 0.14em 0.4em;
  word-break: break-all;
}
.hljs-comment, .hljs-quote { color: var(--hljs-comment); font-style: italic; }
.hljs-keyword, .hljs-selector-tag, .hljs-doctag, .hljs-deletion { color: var(--hljs-keyword); }
.hljs-string, .hljs-regexp, .hljs-addition { color: var(--hljs-string); }
.hljs-number, .hljs-literal, .hljs-symbol, .hljs-attr, .hljs-attribute, .hljs-property, .hljs-params { color: var(--hljs-number); }
.hljs-title, .hljs-function, .hljs-section, .hljs-name, .hljs-tag, .hljs-meta { color: var(--hljs-title); }
.hljs-type, .hljs-built_in, .hljs-variable { color: var(--hljs-builtin); }
.hljs-operator { color: var(--hljs-operator); }
a { color: var(--doc-accent); }
mark { background: var(--doc-mark); color: var(--doc-mark-fg); padding: 0 3px; border-radius: 2px; }
.mermaid { text-align: center; margin: 1em 0; }
.mermaid svg { max-width: 100%; }
.footnotes {
  font-size: 0.9em;
  color: var(--doc-muted);
  border-top: 1px solid var(--doc-border);
  margin-top: 2em;
  padding-top: 1em;
}
/* Read by screen readers, not shown: the footnote section's "Footnotes" heading. Hidden
   with its own border, so the section's top line stays the only rule. */
.sr-only {
  position: absolute;
  width: 1px;
  height: 1px;
  padding: 0;
  margin: -1px;
  overflow: hidden;
  clip: rect(0, 0, 0, 0);
  clip-path: inset(50%);
  white-space: nowrap;
  border: 0;
}
/* Only the task items lose their bullets: a plain item in the same list keeps its own. */
.contains-task-list { padding-left: 1.4em; }
.contains-task-list > .task-list-item { list-style: none; }
.contains-task-list input[type="checkbox"] { margin-left: -1.4em; accent-color: var(--doc-accent); }
@page { size: auto; margin: 14mm 15mm; }
@media print {
  html, body { margin: 0; padding: 0; max-width: none; }
  body { font-size: 13.5px; }
  pre, pre code { white-space: pre-wrap; overflow-wrap: anywhere; overflow: visible; }
  h1, h2, h3, h4, h5, h6 { break-after: avoid; page-break-after: avoid; }
  blockquote, tr, img, .mermaid { break-inside: avoid; page-break-inside: avoid; }
  thead { display: table-header-group; }
  table { font-size: 0.92em; }
}
`;

/** Overrides for a dark document, placed right after the base style sheet. */
export const DARK_EXPORT_CSS = `:root {
  color-scheme: dark;
  --doc-bg: #181a1f;
  --doc-fg: #e6e9ee;
  --doc-muted: #aab1bc;
  --doc-border: #3b414a;
  --doc-accent: #78a9ff;
  --doc-panel: #22252b;
  --doc-code-bg: #22252b;
  --doc-inline-code-bg: #272b33;
  --doc-inline-code-fg: #e6e9ee;
  --doc-mark: #554b20;
  --doc-mark-fg: #f8f5e6;
  --hljs-fg: #e6edf3;
  --hljs-comment: #8b949e;
  --hljs-keyword: #ff7b72;
  --hljs-string: #a5d6ff;
  --hljs-number: #79c0ff;
  --hljs-title: #d2a8ff;
  --hljs-builtin: #ffa657;
  --hljs-operator: #c9d1d9;
}
`;
