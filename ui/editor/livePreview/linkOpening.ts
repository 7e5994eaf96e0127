/**
 * Opening links with Ctrl (Cmd) and a click, and the class that shows a hand over links while
 * the key is held.
 */
import { syntaxTree } from '@codemirror/language';
import type { EditorState } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { normalizeLabel, type ReferenceMap } from './references';

const EMAIL = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;

/** The link target at `pos`: the innermost URL, autolink or link around it, or null. */
export function linkTargetAt(state: EditorState, pos: number, references: ReferenceMap): string | null {
  const doc = state.doc;
  for (let node: ReturnType<ReturnType<typeof syntaxTree>['resolveInner']> | null = syntaxTree(state).resolveInner(pos, 1); node; node = node.parent) {
    if (node.name === 'URL' || node.name === 'Autolink') {
      let text = doc.sliceString(node.from, node.to);
      if (text.startsWith('<') && text.endsWith('>')) text = text.slice(1, -1);
      if (node.name === 'Autolink' && EMAIL.test(text)) return `mailto:${text}`;
      if (node.name === 'URL' && (node.parent?.name === 'Link' || node.parent?.name === 'Autolink')) continue;
      return text;
    }
    if (node.name === 'Link') {
      if (doc.sliceString(node.from, node.from + 2) === '[^') return null;
      const url = node.getChild('URL');
      if (url) {
        const text = doc.sliceString(url.from, url.to);
        return text.startsWith('<') && text.endsWith('>') ? text.slice(1, -1) : text;
      }
      const label = node.getChild('LinkLabel');
      const marks = node.getChildren('LinkMark');
      const text = marks.length >= 2 ? doc.sliceString(marks[0].to, marks[1].from) : '';
      const name = (label ? doc.sliceString(label.from + 1, label.to - 1) : '') || text;
      return references.get(normalizeLabel(name))?.url ?? null;
    }
  }
  return null;
}

/** The target of a Ctrl-press on `element` at `pos`: its `data-html-href`, else the link there. */
export function pressedLinkTarget(element: Element, state: EditorState, pos: number | null, references: ReferenceMap): string | null {
  const holder = element.closest('[data-html-href], .cm-md-link');
  if (!holder) return null;
  const href = holder.getAttribute('data-html-href');
  if (href) return href;
  return pos === null ? null : linkTargetAt(state, pos, references);
}

/** Class of the editor while Ctrl or Cmd is held. */
export const MOD_HELD_CLASS = 'cm-mod-held';

/** Tracks the held modifier on the editor's DOM. */
export function trackModifier(view: EditorView, event: KeyboardEvent | FocusEvent): void {
  if (event.type === 'blur') view.dom.classList.remove(MOD_HELD_CLASS);
  else if (event instanceof KeyboardEvent && (event.key === 'Control' || event.key === 'Meta')) {
    view.dom.classList.toggle(MOD_HELD_CLASS, event.type === 'keydown');
  }
}
