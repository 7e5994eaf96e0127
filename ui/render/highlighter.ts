/**
 * The interface's one highlight.js instance. The editor's code blocks and the
 * preview windows highlight through it; `codeLanguages` registers the
 * program's language registry on it when that module loads, so import the
 * instance from `codeLanguages` wherever the languages must be present.
 */
import hljs from 'highlight.js/lib/core';

/** The shared highlight.js instance (the library's core singleton). */
export const sharedHighlighter = hljs;
