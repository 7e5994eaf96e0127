/**
 * The sidebar's visibility, active panel and width. Choosing a panel also shows the sidebar
 * and is stored; the menu's toggle changes the visibility for this run only.
 */
import type { SettingAccessor, SidebarTab } from '../settings/settingsTable';
import { observable } from './observable';

export interface SidebarDeps {
  settings: {
    sidebarVisible: Pick<SettingAccessor<boolean>, 'get'>;
    sidebarTab: Pick<SettingAccessor<SidebarTab>, 'get' | 'set'>;
    sidebarWidth: Pick<SettingAccessor<number>, 'get' | 'set'>;
  };
  /** Leaves focus mode when it is on (the sidebar is not shown in focus mode). */
  leaveFocusMode(): void;
}

export function createSidebarState(deps: SidebarDeps) {
  const visible = observable(deps.settings.sidebarVisible.get());
  const tab = observable<SidebarTab>(deps.settings.sidebarTab.get());
  const width = observable(deps.settings.sidebarWidth.get());
  return {
    visible,
    tab,
    width,
    /** Takes the stored visibility, panel and width (once the settings have loaded). */
    readSettings(): void {
      visible.set(deps.settings.sidebarVisible.get());
      tab.set(deps.settings.sidebarTab.get());
      width.set(deps.settings.sidebarWidth.get());
    },
    /** Shows the sidebar on `panel` and stores it as the sidebar tab. */
    showPanel(panel: SidebarTab): void {
      deps.leaveFocusMode();
      visible.set(true);
      tab.set(panel);
      deps.settings.sidebarTab.set(panel);
    },
    toggle(): void {
      visible.set(!visible.get());
    },
    /** Sets and stores the width (stored limited to 180–520). */
    setWidth(px: number): void {
      width.set(px);
      deps.settings.sidebarWidth.set(px);
    },
  };
}

export type SidebarState = ReturnType<typeof createSidebarState>;
