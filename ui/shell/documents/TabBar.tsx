/**
 * The tab bar: one tab per document in store order (the placeholder too), each with its
 * name, path tooltip, status and unsaved markers and a close button; then "New document".
 */
import { useEffect, useRef } from 'preact/hooks';

import { contextMenus } from '../menus/ContextMenu';
import { t } from '../../locales';
import { writeClipboardText } from '../platformServices';
import type { DocumentActions } from './documentActions';
import { fileNameOf, type DocumentRecord } from './documentRecord';
import type { DocumentStore } from './documentStore';
import { toastNotices } from './notices';
import { tabMenuEntries } from './tabMenu';
import { useDocumentState } from './useDocumentState';

interface TabBarProps {
  store: DocumentStore;
  actions: DocumentActions;
}

function tabName(doc: DocumentRecord): string {
  return doc.path ? fileNameOf(doc.path) : t('title.untitled');
}

function statusMessage(doc: DocumentRecord): string {
  return doc.externalStatus === 'conflict' ? t('error.externalConflict') : t('error.externalFileMissing');
}

export function TabBar({ store, actions }: TabBarProps) {
  const state = useDocumentState(store);
  const stripRef = useRef<HTMLDivElement>(null);

  // Keep the active tab in view whenever it or the set of tabs changes.
  const tabKey = state.tabs.map((doc) => doc.id).join(' ');
  useEffect(() => {
    const active = stripRef.current?.querySelector<HTMLElement>('.doc-tab--active');
    active?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [state.activeId, tabKey]);

  function focusTab(index: number): void {
    const doc = state.tabs[index];
    if (!doc) return;
    actions.activateFromTabBar(doc.id);
    requestAnimationFrame(() => stripRef.current?.querySelector<HTMLElement>(`[data-doc-id="${doc.id}"]`)?.focus());
  }

  function onKeyDown(event: KeyboardEvent, index: number): void {
    const last = state.tabs.length - 1;
    const target = { ArrowRight: index === last ? 0 : index + 1, ArrowLeft: index === 0 ? last : index - 1, Home: 0, End: last }[
      event.key
    ];
    if (target !== undefined) {
      event.preventDefault();
      focusTab(target);
    } else if (event.key === 'ContextMenu') {
      event.preventDefault();
      const rect = (event.currentTarget as HTMLElement).getBoundingClientRect();
      openMenu(index, rect.left, rect.bottom);
    }
  }

  function openMenu(index: number, x: number, y: number): void {
    contextMenus.show({
      x,
      y,
      entries: tabMenuEntries(state.tabs, index, {
        copyPath: (path) =>
          void writeClipboardText(path).then(
            () => toastNotices.success(t('toast.pathCopied')),
            (failure: unknown) => toastNotices.error(failure),
          ),
        close: (ids) => void actions.handleCloseFile(ids),
      }),
    });
  }

  return (
    <div class="doc-tabbar" role="tablist" aria-label={t('tabs.documents')}>
      <div class="doc-tabbar__strip" ref={stripRef} onScroll={() => contextMenus.close()}>
        {state.tabs.map((doc, index) => {
          const name = tabName(doc);
          const active = doc.id === state.activeId;
          return (
            <div
              key={doc.id}
              data-doc-id={doc.id}
              class={`doc-tab${active ? ' doc-tab--active' : ''}${doc.dirty ? ' doc-tab--dirty' : ''}`}
              role="tab"
              aria-selected={active}
              tabIndex={active ? 0 : -1}
              title={doc.path ?? name}
              onClick={() => actions.activateFromTabBar(doc.id)}
              onKeyDown={(event) => onKeyDown(event, index)}
              onContextMenu={(event) => {
                event.preventDefault();
                openMenu(index, event.clientX, event.clientY);
              }}
            >
              {doc.externalStatus && (
                <span class="doc-tab__status" aria-label={statusMessage(doc)} title={statusMessage(doc)}>
                  ●
                </span>
              )}
              <span class="doc-tab__name">{name}</span>
              {doc.dirty && (
                <span class="doc-tab__dirty" aria-label={t('tabs.unsaved')} title={t('tabs.unsaved')}>
                  ●
                </span>
              )}
              <button
                type="button"
                class="doc-tab__close"
                aria-label={t('tabs.close', { name })}
                title={t('tabs.close', { name })}
                onClick={(event) => {
                  event.stopPropagation();
                  void actions.handleCloseFile(doc.id);
                }}
              >
                ×
              </button>
            </div>
          );
        })}
      </div>
      <button
        type="button"
        class="doc-tabbar__new"
        aria-label={t('tabs.new')}
        title={t('tabs.new')}
        onClick={() => actions.handleNewFile()}
      >
        +
      </button>
    </div>
  );
}
