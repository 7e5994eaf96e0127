/**
 * The Outline panel: the active document's headings, the one at the editor's position
 * marked and kept in view; a click scrolls the editor to a heading's line.
 */
import { useEffect, useMemo, useRef } from 'preact/hooks';

import { t } from '../../locales';
import { isPlaceholder } from '../documents/documentRecord';
import { documentEditors, documentStore } from '../documents/documentShell';
import { useDocumentState } from '../documents/useDocumentState';
import { useObservable } from '../workspace/useObservable';
import { editorPosition } from './editorPosition';
import { activeHeadingLine, extractHeadings } from './headings';

export function OutlinePanel() {
  useDocumentState(documentStore);
  const active = documentStore.getActive();
  const text = isPlaceholder(active) ? '' : active.content;
  const headings = useMemo(() => extractHeadings(text), [text]);
  const position = useObservable(editorPosition);
  const current = activeHeadingLine(headings, position.cursorLine, position);
  const list = useRef<HTMLUListElement>(null);

  useEffect(() => {
    list.current?.querySelector('.outline-item--active')?.scrollIntoView({ block: 'nearest' });
  }, [current]);

  if (headings.length === 0) return <p class="sidebar-empty">{t('sidebar.emptyOutline')}</p>;
  return (
    <ul class="outline-list" ref={list}>
      {headings.map((heading) => (
        <li key={`${heading.line}:${heading.anchor}`}>
          <button
            type="button"
            class={`outline-item${heading.line === current ? ' outline-item--active' : ''}`}
            data-level={heading.level}
            data-line={heading.line}
            title={heading.text}
            style={{ paddingLeft: `${12 + 15 * (heading.level - 1)}px` }}
            onClick={() => documentEditors.get(documentStore.getActive().id)?.scrollToLine(heading.line)}
          >
            {heading.text}
          </button>
        </li>
      ))}
    </ul>
  );
}
