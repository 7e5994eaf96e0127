/**
 * The plain text of an editable block source and the caret in it. Web views insert line breaks
 * as text, `br` or `div` elements depending on the engine; all of them read as line breaks.
 */

/** The text of `source` and the caret's offset in it (null when the caret is elsewhere). */
export function readSource(source: HTMLElement): { text: string; caret: number | null } {
  const selection = source.ownerDocument.getSelection();
  const focusNode = selection && selection.rangeCount > 0 ? selection.focusNode : null;
  const focusOffset = selection?.focusOffset ?? 0;
  let text = '';
  let caret: number | null = null;
  const visit = (node: Node) => {
    if (node === focusNode && node.nodeType !== Node.TEXT_NODE) {
      // The caret sits between children: count the text of those before it.
      const before = Array.from(node.childNodes).slice(0, focusOffset);
      for (const child of before) visit(child);
      caret = text.length;
      for (const child of Array.from(node.childNodes).slice(focusOffset)) visit(child);
      return;
    }
    if (node.nodeType === Node.TEXT_NODE) {
      if (node === focusNode) caret = text.length + focusOffset;
      text += node.textContent ?? '';
      return;
    }
    if (!(node instanceof HTMLElement)) return;
    const tag = node.localName;
    if (tag === 'br') {
      // The trailing caret line of code blocks and table cells is not text.
      if (!node.hasAttribute('data-code-end') && !node.hasAttribute('data-table-caret')) text += '\n';
      return;
    }
    if ((tag === 'div' || tag === 'p') && text !== '' && !text.endsWith('\n')) text += '\n';
    for (const child of Array.from(node.childNodes)) visit(child);
  };
  for (const child of Array.from(source.childNodes)) visit(child);
  if (focusNode === source && caret === null) caret = text.length;
  return { text, caret };
}

/** Puts the caret at `offset` of the text of `source` (its end when past it). */
export function placeCaret(source: HTMLElement, offset: number): void {
  const selection = source.ownerDocument.getSelection();
  if (!selection) return;
  const walker = source.ownerDocument.createTreeWalker(source, NodeFilter.SHOW_TEXT);
  let remaining = offset;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const length = node.textContent?.length ?? 0;
    if (remaining <= length) {
      selection.collapse(node, remaining);
      return;
    }
    remaining -= length;
  }
  const range = source.ownerDocument.createRange();
  range.selectNodeContents(source);
  range.collapse(false);
  selection.removeAllRanges();
  selection.addRange(range);
}
