/** The text of a streamed answer in the page: changed in place, and read back at a point. */

/** Length of the part `a` and `b` begin with alike. */
export function sharedPrefixLength(a: string, b: string): number {
  if (b.startsWith(a)) return a.length;
  let i = 0;
  while (i < a.length && i < b.length && a.charCodeAt(i) === b.charCodeAt(i)) i++;
  return i;
}

/**
 * Turns the text of `element` (which holds only text nodes, reading `shown`) into `text`:
 * the characters after the part both share are taken off the end, the rest of `text` is
 * appended as a node of its own. The nodes before stay as they are, laid out.
 */
export function showText(element: HTMLElement, shown: string, text: string): void {
  const shared = sharedPrefixLength(shown, text);
  let excess = shown.length - shared;
  while (excess > 0 && element.lastChild) {
    const last = element.lastChild as Text;
    if (last.data.length <= excess) {
      excess -= last.data.length;
      last.remove();
    } else {
      last.deleteData(last.data.length - excess, excess);
      excess = 0;
    }
  }
  if (text.length > shared) element.appendChild(document.createTextNode(text.slice(shared)));
}

/** The offset in the text of `element` nearest to the point (x, y) of the viewport; 0 when none is. */
export function caretOffsetAtPoint(element: HTMLElement, x: number, y: number): number {
  const at = document.caretRangeFromPoint?.(x, y);
  if (!at || !element.contains(at.startContainer)) return 0;
  const before = document.createRange();
  before.selectNodeContents(element);
  before.setEnd(at.startContainer, at.startOffset);
  return before.toString().length;
}
