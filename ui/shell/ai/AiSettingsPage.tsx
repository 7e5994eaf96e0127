/**
 * The AI Assistant page of the settings: whether the assistant is on, the provider, its
 * endpoint, model and key, how creative and how long the answers may be, and a connection
 * test. The key goes straight to the system's credential store through the host; the page
 * only ever learns whether one is stored.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import './ai.css';

import { generateAi } from '../../ai/aiClient';
import { aiErrorMessage } from '../../ai/aiErrors';
import { CUSTOM_PROVIDER, PROVIDER_PRESETS, providerPreset } from '../../ai/providerPresets';
import { t } from '../../locales';
import { hasAiApiKey, setAiApiKey } from '../host/commands';
import { readAiConfig, saveAiConfig, type AiConfig } from '../settings/aiConfig';
import { currentLanguage } from '../settings/language';
import { settings, type AiProtocol } from '../settings/settingsTable';
import { useSettings } from '../settings/useSetting';
import { ChoiceList, NumberField, SettingRow, Switch } from '../settings/dialog/controls';
import { ModelPicker } from './ModelPicker';

const SHOWN = [
  settings.aiEnabled,
  settings.aiProvider,
  settings.aiProtocol,
  settings.aiBaseUrl,
  settings.aiModel,
  settings.aiTemperature,
  settings.aiMaxTokens,
];

const PROTOCOLS = [
  { value: 'openai', label: 'settings.aiProtocol.openai' },
  { value: 'anthropic', label: 'settings.aiProtocol.anthropic' },
  { value: 'gemini', label: 'settings.aiProtocol.gemini' },
] as const;

/** The instruction and content of the connection test. */
export const CONNECTION_TEST = { instruction: 'Reply with OK only.', content: 'Connection test' } as const;

/** What the page asks of the host (the real commands unless a test gives others). */
export interface AiSettingsServices {
  hasKey: typeof hasAiApiKey;
  setKey: typeof setAiApiKey;
  generate: typeof generateAi;
}

const hostServices: AiSettingsServices = { hasKey: hasAiApiKey, setKey: setAiApiKey, generate: generateAi };

interface Status {
  text: string;
  error: boolean;
}

export function AiSettingsPage({ services = hostServices }: { services?: AiSettingsServices }) {
  useSettings(SHOWN);
  const config = readAiConfig(PROVIDER_PRESETS);
  const preset = providerPreset(config.provider);
  const save = (change: Partial<AiConfig>) => saveAiConfig({ ...readAiConfig(PROVIDER_PRESETS), ...change });

  const [keyStored, setKeyStored] = useState(false);
  const [typedKey, setTypedKey] = useState('');
  const [keyRevision, setKeyRevision] = useState(0);
  const [working, setWorking] = useState<'key' | 'test' | null>(null);
  const [status, setStatus] = useState<Status | null>(null);
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);

  useEffect(() => {
    setStatus(null);
    setTypedKey('');
    let current = true;
    services.hasKey(config.provider).then(
      (stored) => current && setKeyStored(stored),
      () => current && setKeyStored(false),
    );
    return () => void (current = false);
  }, [config.provider]);

  /** Stores the typed key; true when it was stored. */
  async function storeTypedKey(): Promise<boolean> {
    const key = typedKey;
    try {
      await services.setKey(config.provider, key);
    } catch (failure) {
      if (mounted.current) setStatus({ text: aiErrorMessage(failure, t), error: true });
      return false;
    }
    if (mounted.current) {
      setTypedKey('');
      setKeyStored(true);
      setKeyRevision((n) => n + 1);
    }
    return true;
  }

  async function saveKey(): Promise<void> {
    if (working || typedKey.trim() === '') return;
    setWorking('key');
    setStatus(null);
    if ((await storeTypedKey()) && mounted.current) setStatus({ text: t('settings.aiKeySaved'), error: false });
    if (mounted.current) setWorking(null);
  }

  async function testConnection(): Promise<void> {
    if (working) return;
    setWorking('test');
    setStatus(null);
    try {
      if (preset.requiresKey && typedKey.trim() !== '' && !(await storeTypedKey())) return;
      await services.generate({ ...readAiConfig(PROVIDER_PRESETS), requiresKey: preset.requiresKey }, CONNECTION_TEST.instruction, CONNECTION_TEST.content);
      if (mounted.current) setStatus({ text: t('settings.aiTestSuccess'), error: false });
    } catch (failure) {
      if (mounted.current) setStatus({ text: aiErrorMessage(failure, t), error: true });
    } finally {
      if (mounted.current) setWorking(null);
    }
  }

  const chooseProvider = (id: string) => {
    const chosen = providerPreset(id);
    save({ provider: chosen.id, protocol: chosen.protocol, baseUrl: chosen.baseUrl, model: '' });
  };

  return (
    <>
      <p class="settings-page__desc">{t('settings.aiPrivacy')}</p>
      <SettingRow label="settings.aiEnable" describe>
        <Switch label="settings.aiEnable" checked={config.enabled} onChange={(enabled) => save({ enabled })} />
      </SettingRow>
      <SettingRow label="settings.aiProvider">
        <select
          class="settings-field"
          aria-label={t('settings.aiProvider')}
          value={preset.id}
          disabled={working !== null}
          onChange={(event) => chooseProvider(event.currentTarget.value)}
        >
          {PROVIDER_PRESETS.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
      </SettingRow>
      {preset.id === CUSTOM_PROVIDER && (
        <SettingRow label="settings.aiProtocol">
          <ChoiceList<AiProtocol>
            label="settings.aiProtocol"
            value={config.protocol}
            choices={PROTOCOLS}
            onChange={(protocol) => save({ protocol })}
          />
        </SettingRow>
      )}
      <SettingRow label="settings.aiEndpoint" describe>
        <input
          type="url"
          class="settings-field ai-settings__wide"
          aria-label={t('settings.aiEndpoint')}
          spellcheck={false}
          value={config.baseUrl}
          onInput={(event) => save({ baseUrl: event.currentTarget.value })}
        />
      </SettingRow>
      <SettingRow label="settings.aiModel" describe>
        <ModelPicker
          provider={config.provider}
          protocol={config.protocol}
          baseUrl={config.baseUrl}
          requiresKey={preset.requiresKey}
          typedKey={typedKey}
          keyRevision={keyRevision}
          language={currentLanguage()}
          model={config.model}
          onModel={(model) => save({ model })}
        />
      </SettingRow>
      {preset.requiresKey && (
        <SettingRow
          label="settings.aiApiKey"
          description={t(keyStored ? 'settings.aiKeyStored' : 'settings.aiKeyNotStored')}
        >
          <div class="ai-settings__inline">
            <input
              type="password"
              class="settings-field ai-settings__key"
              aria-label={t('settings.aiApiKey')}
              autocomplete="off"
              placeholder={keyStored ? '••••••••' : t('settings.aiApiKey')}
              value={typedKey}
              onInput={(event) => setTypedKey(event.currentTarget.value)}
            />
            <button
              type="button"
              class="button ai-settings__save-key"
              disabled={typedKey.trim() === '' || working !== null}
              onClick={() => void saveKey()}
            >
              {t('settings.aiSaveKey')}
            </button>
          </div>
        </SettingRow>
      )}
      <SettingRow label="settings.aiTemperature">
        <NumberField
          label="settings.aiTemperature"
          value={config.temperature}
          min={0}
          max={2}
          step={0.1}
          onChange={(temperature) => save({ temperature })}
        />
      </SettingRow>
      <SettingRow label="settings.aiMaxTokens">
        <NumberField
          label="settings.aiMaxTokens"
          value={config.maxTokens}
          min={256}
          max={32768}
          step={256}
          onChange={(maxTokens) => save({ maxTokens })}
        />
      </SettingRow>
      <SettingRow label="settings.aiTest">
        <button
          type="button"
          class="button ai-settings__test"
          disabled={working !== null || config.baseUrl.trim() === '' || config.model.trim() === ''}
          onClick={() => void testConnection()}
        >
          {t(working === 'test' ? 'settings.aiTesting' : 'settings.aiTest')}
        </button>
      </SettingRow>
      {status && (
        <p
          class={status.error ? 'ai-settings__status ai-settings__status--error' : 'ai-settings__status'}
          role="status"
        >
          {status.text}
        </p>
      )}
    </>
  );
}
