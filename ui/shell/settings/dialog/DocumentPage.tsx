/** The Document Metadata page: whether new documents start with a metadata block, and its fields. */
import { t } from '../../../locales';
import { toasts } from '../../frame/toastService';
import { settings } from '../settingsTable';
import { useSettings } from '../useSetting';
import { SettingRow, Switch, TextField } from './controls';

const SHOWN = [settings.newDocumentMetadata, settings.metadataTitle, settings.metadataAuthor];

function setNewDocumentMetadata(on: boolean): void {
  settings.newDocumentMetadata.set(on);
  toasts.showSuccess(t(on ? 'toast.newDocumentMetadataOn' : 'toast.newDocumentMetadataOff'));
}

export function DocumentPage() {
  useSettings(SHOWN);
  const enabled = settings.newDocumentMetadata.get();
  return (
    <>
      <p class="settings-page__desc">{t('settings.yamlDesc')}</p>
      <SettingRow label="settings.yamlEnable" describe>
        <Switch label="settings.yamlEnable" checked={enabled} onChange={setNewDocumentMetadata} />
      </SettingRow>
      <SettingRow label="settings.yamlTitle">
        <TextField label="settings.yamlTitle" value={settings.metadataTitle.get()} disabled={!enabled} onInput={(text) => settings.metadataTitle.set(text)} />
      </SettingRow>
      <SettingRow label="settings.yamlAuthor">
        <TextField label="settings.yamlAuthor" value={settings.metadataAuthor.get()} disabled={!enabled} onInput={(text) => settings.metadataAuthor.set(text)} />
      </SettingRow>
      <SettingRow label="settings.yamlDate" describe>
        <TextField label="settings.yamlDate" value={t('settings.yamlDateAutomatic')} readOnly />
      </SettingRow>
    </>
  );
}
