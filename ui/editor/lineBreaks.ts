/**
 * The editor keeps lines, not line-break characters: CR LF and CR read as LF. A document
 * is handed back with the line break its file uses, so saving a Windows file keeps it a
 * Windows file instead of rewriting every line ending.
 */

export type LineBreak = '\n' | '\r\n' | '\r';

/** The line break a text uses: that of its first line end; LF when it has none. */
export function lineBreakOf(text: string): LineBreak {
  const at = text.search(/[\r\n]/);
  if (at < 0 || text[at] === '\n') return '\n';
  return text[at + 1] === '\n' ? '\r\n' : '\r';
}
