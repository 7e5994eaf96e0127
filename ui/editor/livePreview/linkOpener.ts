/**
 * Where a link of the preview goes. A target that is only a fragment moves the cursor to the
 * heading it names in this document; every other target is handed to the shell.
 */
import { EditorSelection, type EditorState } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { forEachHeading } from '../headingList';

export { headingAnchor } from '../headingList';

/** The start of the heading whose anchor or text is `fragment`, or null. */
export function headingPosition(state: EditorState, fragment: string): number | null {
  let wanted = fragment;
  try {
    wanted = decodeURIComponent(fragment);
  } catch {
    // kept as written
  }
  let found: number | null = null;
  // A click may come before the background parse reached the end.
  forEachHeading(state, (heading) => {
    if (heading.anchor === wanted || heading.text === wanted) found = heading.from;
    return found !== null;
  });
  return found;
}

/** Opens `target` of a link in the document at `filePath`. */
export function openPreviewLink(
  view: EditorView,
  target: string,
  filePath: string | null,
  openInShell: ((target: string, filePath: string | null) => void) | undefined,
): void {
  if (target.startsWith('#')) {
    const pos = headingPosition(view.state, target.slice(1));
    if (pos !== null) {
      view.dispatch({ selection: EditorSelection.cursor(pos), scrollIntoView: true });
      view.focus();
    }
    return;
  }
  // The shell opens only web, mail and telephone targets and relative documents; it refuses
  // everything else (javascript:, data: …) with a notice.
  openInShell?.(target, filePath);
}
