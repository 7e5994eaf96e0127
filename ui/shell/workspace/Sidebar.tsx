/**
 * The sidebar on the left of the main area: the Files, Outline and Recent buttons, the
 * active panel, and the handle on its right edge that resizes it.
 */
import { useRef } from 'preact/hooks';

import { t } from '../../locales';
import { OutlinePanel } from '../outline/OutlinePanel';
import type { SidebarTab } from '../settings/settingsTable';
import { FilesPanel } from './FilesPanel';
import { RecentPanel } from './RecentPanel';
import { DEFAULT_SIDEBAR_WIDTH, draggedWidth, releasedWidth } from './sidebarWidth';
import { useObservable } from './useObservable';
import { sidebar } from './workspaceShell';

const PANELS: readonly [SidebarTab, 'sidebar.files' | 'sidebar.outline' | 'sidebar.recent'][] = [
  ['files', 'sidebar.files'],
  ['outline', 'sidebar.outline'],
  ['recent', 'sidebar.recent'],
];

function ResizeHandle() {
  const drag = useRef<{ startWidth: number; startX: number; pointer: number } | null>(null);
  const end = (width: number) => {
    const current = drag.current;
    if (!current) return;
    drag.current = null;
    document.body.classList.remove('sidebar-resizing');
    const outcome = releasedWidth(width, current.startWidth);
    sidebar.setWidth(outcome.width);
    if (!outcome.visible) sidebar.visible.set(false);
  };
  return (
    <div
      class="sidebar__resize"
      role="separator"
      aria-orientation="vertical"
      aria-label={t('sidebar.resize')}
      title={t('sidebar.resize')}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        (event.currentTarget as HTMLElement).setPointerCapture(event.pointerId);
        drag.current = { startWidth: sidebar.width.get(), startX: event.clientX, pointer: event.pointerId };
        document.body.classList.add('sidebar-resizing');
      }}
      onPointerMove={(event) => {
        const current = drag.current;
        if (!current) return;
        sidebar.width.set(draggedWidth(current.startWidth + event.clientX - current.startX));
      }}
      onPointerUp={(event) => {
        const current = drag.current;
        if (current) end(draggedWidth(current.startWidth + event.clientX - current.startX));
      }}
      onPointerCancel={() => drag.current && end(drag.current.startWidth)}
      onDblClick={() => sidebar.setWidth(DEFAULT_SIDEBAR_WIDTH)}
    />
  );
}

export function Sidebar() {
  const tab = useObservable(sidebar.tab);
  const width = useObservable(sidebar.width);
  return (
    <aside class="sidebar" style={{ width: `${width}px` }} data-panel={tab}>
      <div class="sidebar__tabs" role="tablist">
        {PANELS.map(([panel, label]) => (
          <button
            key={panel}
            type="button"
            role="tab"
            aria-selected={tab === panel}
            class={`sidebar__tab${tab === panel ? ' sidebar__tab--active' : ''}`}
            data-panel={panel}
            onClick={() => sidebar.showPanel(panel)}
          >
            {t(label)}
          </button>
        ))}
      </div>
      <div class="sidebar__panel">
        {tab === 'files' && <FilesPanel />}
        {tab === 'outline' && <OutlinePanel />}
        {tab === 'recent' && <RecentPanel />}
      </div>
      <ResizeHandle />
    </aside>
  );
}
