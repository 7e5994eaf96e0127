/**
 * Where a link of the preview goes. A target that is only a fragment moves the cursor to the
 * heading it names in this document; every other target is handed to the shell.
 */
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import { EditorSelection, type EditorState } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { sanitizeUrl } from '../../render/htmlPolicy';
import { anchorBase, cleanHeadingText } from '../../shell/outline/headings';

/** The anchor of a heading text: lower case, tags and punctuation removed, blanks as "-". */
export const headingAnchor = anchorBase;

function headingText(raw: string): string {
  return cleanHeadingText(raw.replace(/^#{1,6}\s+/, '').replace(/\n[=-]+\s*$/, ''));
}

/** The start of the heading whose anchor or text is `fragment`, or null. */
export function headingPosition(state: EditorState, fragment: string): number | null {
  let wanted = fragment;
  try {
    wanted = decodeURIComponent(fragment);
  } catch {
    // kept as written
  }
  const seen = new Map<string, number>();
  let found: number | null = null;
  // A click may come before the background parse reached the end.
  const tree = ensureSyntaxTree(state, state.doc.length, 200) ?? syntaxTree(state);
  tree.iterate({
    enter: (node) => {
      if (found !== null) return false;
      if (!/^(ATX|Setext)Heading\d$/.test(node.name)) return node.name === 'Document' || undefined;
      const text = headingText(state.doc.sliceString(node.from, node.to));
      const base = headingAnchor(text);
      const count = seen.get(base) ?? 0;
      seen.set(base, count + 1);
      const anchor = count === 0 ? base : `${base}-${count}`;
      if (anchor === wanted || text === wanted) found = state.doc.lineAt(node.from).from;
      return false;
    },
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
  // A refused scheme (javascript:, data: …) is never handed on.
  const accepted = sanitizeUrl(target, 'link');
  if (accepted !== undefined) openInShell?.(accepted, filePath);
}
