/** The Workspace page: whether the sidebar shows and which panel it starts on. */
import { settings, type SidebarTab } from '../settingsTable';
import { useSettings } from '../useSetting';
import { ChoiceRow, SettingRow, Switch } from './controls';

const SHOWN = [settings.sidebarVisible, settings.defaultSidebarTab];

/** The default panel is also the panel shown now. */
function setDefaultSidebarTab(tab: SidebarTab): void {
  settings.defaultSidebarTab.set(tab);
  settings.sidebarTab.set(tab);
}

export function WorkspacePage() {
  useSettings(SHOWN);
  return (
    <>
      <SettingRow label="settings.sidebarVisible" describe>
        <Switch label="settings.sidebarVisible" checked={settings.sidebarVisible.get()} onChange={(on) => settings.sidebarVisible.set(on)} />
      </SettingRow>
      <ChoiceRow
        label="settings.defaultSidebarTab"
        value={settings.defaultSidebarTab.get()}
        choices={[
          { value: 'files', label: 'settings.sidebarTab.files' },
          { value: 'outline', label: 'settings.sidebarTab.outline' },
          { value: 'recent', label: 'settings.sidebarTab.recent' },
        ]}
        onChange={setDefaultSidebarTab}
        describe
      />
    </>
  );
}
