/** The General page: language, opening and confirming, recent files and the system actions. */
import { t } from '../../../locales';
import { currentLanguage, setLanguage } from '../language';
import { settings } from '../settingsTable';
import { useSettings } from '../useSetting';
import { ChoiceRow, NumberField, SettingRow, Switch } from './controls';
import type { SystemActions } from './useSystemActions';

const SWITCHES = ['restoreLastFolder', 'autoAddDocumentFolder', 'restoreLastFile', 'confirmDiscard', 'confirmDelete'] as const;

const SHOWN = [settings.locale, settings.externalOpenReadOnly, settings.recentFilesLimit, ...SWITCHES.map((name) => settings[name])];

/** Stores the limit and cuts the stored recent list to it. */
function setRecentFilesLimit(limit: number): void {
  settings.recentFilesLimit.set(limit);
  settings.recent.set(settings.recent.get());
}

export function GeneralPage({ system }: { system: SystemActions }) {
  useSettings(SHOWN);
  return (
    <>
      <ChoiceRow
        label="settings.language"
        value={currentLanguage()}
        choices={[
          { value: 'zh', label: 'settings.language.zh' },
          { value: 'en', label: 'settings.language.en' },
        ]}
        onChange={(language) => setLanguage(language)}
        describe
      />
      <ChoiceRow
        label="settings.externalOpenMode"
        value={settings.externalOpenReadOnly.get() ? 'preview' : 'edit'}
        choices={[
          { value: 'preview', label: 'documentAccess.preview' },
          { value: 'edit', label: 'documentAccess.edit' },
        ]}
        onChange={(mode) => settings.externalOpenReadOnly.set(mode === 'preview')}
        describe
      />
      {SWITCHES.map((name) => (
        <SettingRow key={name} label={`settings.${name}`} describe>
          <Switch label={`settings.${name}`} checked={settings[name].get()} onChange={(on) => settings[name].set(on)} />
        </SettingRow>
      ))}
      <SettingRow label="settings.recentFilesLimit" describe>
        <NumberField
          label="settings.recentFilesLimit"
          value={settings.recentFilesLimit.get()}
          min={5}
          max={30}
          step={1}
          onChange={setRecentFilesLimit}
        />
      </SettingRow>
      <SettingRow label="settings.clearRecent" describe>
        <button type="button" class="button" onClick={() => settings.recent.set([])}>
          {t('settings.clearRecentBtn')}
        </button>
      </SettingRow>
      <SettingRow label="settings.defaultMarkdownApp" describe>
        <button type="button" class="button" disabled={system.working} onClick={system.makeDefaultApp}>
          {t(system.working ? 'settings.systemWorking' : 'settings.defaultMarkdownAppAction')}
        </button>
      </SettingRow>
      <SettingRow label="settings.launchAtLogin" describe>
        <Switch
          label="settings.launchAtLogin"
          checked={system.launchAtLogin ?? false}
          disabled={system.launchAtLogin === undefined || system.working}
          onChange={system.setLaunchAtLogin}
        />
      </SettingRow>
    </>
  );
}
