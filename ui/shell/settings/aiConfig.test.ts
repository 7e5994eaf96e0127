import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn() }));

import { readAiConfig, saveAiConfig, type AiProviderPreset } from './aiConfig';
import { createSettings } from './settingsTable';
import { createSettingsStore } from './store';

const PRESETS: AiProviderPreset[] = [
  { id: 'deepseek', protocol: 'openai', baseUrl: 'https://api.deepseek.example', models: ['deepseek-chat', 'deepseek-reasoner'] },
  { id: 'anthropic', protocol: 'anthropic', baseUrl: 'https://api.anthropic.example/v1', models: ['claude-sonnet-4-5'] },
  { id: 'custom', protocol: 'openai', baseUrl: '', models: [] },
];

function fresh(stored: Record<string, string> = {}) {
  const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
  for (const [key, value] of Object.entries(stored)) store.write(key, value);
  return { store, settings: createSettings(store) };
}

describe('AI configuration', () => {
  it('reads the defaults from the first preset', () => {
    expect(readAiConfig(PRESETS, fresh().settings)).toEqual({
      enabled: false,
      provider: 'deepseek',
      protocol: 'openai',
      baseUrl: 'https://api.deepseek.example',
      model: 'deepseek-chat',
      temperature: 0.4,
      maxTokens: 32768,
    });
  });

  it.each([
    [{ 'pindrel.aiProvider': 'gone' }, { provider: 'deepseek', model: 'deepseek-chat' }],
    [{ 'pindrel.aiProvider': 'anthropic' }, { provider: 'anthropic', protocol: 'anthropic' }],
    [{ 'pindrel.aiProvider': 'custom', 'pindrel.aiProtocol': 'gemini' }, { protocol: 'gemini', model: '', baseUrl: '' }],
    [{ 'pindrel.aiProvider': 'custom', 'pindrel.aiProtocol': 'openai-ish' }, { protocol: 'openai' }],
    [{ 'pindrel.aiBaseUrl': '', 'pindrel.aiModel': 'x' }, { baseUrl: '', model: 'x' }],
    [{ 'pindrel.aiTemperature': '3' }, { temperature: 0.4 }],
  ])('%j reads as %j', (stored, expected) => {
    expect(readAiConfig(PRESETS, fresh(stored).settings)).toMatchObject(expected);
  });

  it('raises an old limit of 4096 once and stores the raise', () => {
    const { store, settings } = fresh({ 'pindrel.aiMaxTokens': '4096' });
    expect(readAiConfig(PRESETS, settings).maxTokens).toBe(32768);
    expect(store.read('pindrel.aiMaxTokens')).toBe('32768');
    expect(store.read('pindrel.aiOutputLimitVersion')).toBe('2');
  });

  it('keeps 4096 chosen after the raise', () => {
    const { store, settings } = fresh({ 'pindrel.aiMaxTokens': '4096', 'pindrel.aiOutputLimitVersion': '2' });
    expect(readAiConfig(PRESETS, settings).maxTokens).toBe(4096);
    expect(store.read('pindrel.aiMaxTokens')).toBe('4096');
  });

  it('saves all seven fields and the limit version', () => {
    const { store, settings } = fresh();
    saveAiConfig(
      { enabled: true, provider: 'anthropic', protocol: 'anthropic', baseUrl: 'https://a', model: 'm', temperature: 0.7, maxTokens: 4096 },
      settings,
    );
    expect(store.snapshot()).toEqual({
      preferences: {
        aiEnabled: 'on', aiProvider: 'anthropic', aiProtocol: 'anthropic', aiBaseUrl: 'https://a', aiModel: 'm',
        aiTemperature: '0.7', aiMaxTokens: '4096', aiOutputLimitVersion: '2',
      },
    });
    expect(readAiConfig(PRESETS, settings).maxTokens).toBe(4096);
  });
});
