/**
 * The AI configuration as one record over its seven settings, with the one-time raise of
 * the output limit that older versions capped at 4096 tokens.
 */
import { settings as pageSettings, type AiProtocol, type Settings } from './settingsTable';

/** What the configuration needs to know of a provider preset. */
export interface AiProviderPreset {
  id: string;
  protocol: AiProtocol;
  /** The preset's endpoint. */
  baseUrl: string;
  /** Suggested model ids; the first is the default model. */
  models: readonly string[];
}

export interface AiConfig {
  enabled: boolean;
  provider: string;
  protocol: AiProtocol;
  baseUrl: string;
  model: string;
  temperature: number;
  maxTokens: number;
}

const OLD_OUTPUT_LIMIT = 4096;
const OUTPUT_LIMIT = 32768;
const OUTPUT_LIMIT_VERSION = '2';

/** The configuration as stored, resolved against the provider presets (the first is the fallback). */
export function readAiConfig(presets: readonly AiProviderPreset[], settings: Settings = pageSettings): AiConfig {
  const storedProvider = settings.aiProvider.get();
  const preset = presets.find((p) => p.id === storedProvider) ?? presets[0];
  let maxTokens = settings.aiMaxTokens.get();
  if (maxTokens === OLD_OUTPUT_LIMIT && settings.aiOutputLimitVersion.get() !== OUTPUT_LIMIT_VERSION) {
    maxTokens = OUTPUT_LIMIT;
    settings.aiMaxTokens.set(OUTPUT_LIMIT);
    settings.aiOutputLimitVersion.set(OUTPUT_LIMIT_VERSION);
  }
  return {
    enabled: settings.aiEnabled.get(),
    provider: preset?.id ?? storedProvider,
    protocol: settings.aiProtocol.get() ?? preset?.protocol ?? 'openai',
    baseUrl: settings.aiBaseUrl.get() ?? preset?.baseUrl ?? '',
    model: settings.aiModel.get() ?? preset?.models[0] ?? '',
    temperature: settings.aiTemperature.get(),
    maxTokens,
  };
}

/** Stores all seven fields, and marks the output limit as already raised. */
export function saveAiConfig(config: AiConfig, settings: Settings = pageSettings): void {
  settings.aiEnabled.set(config.enabled);
  settings.aiProvider.set(config.provider);
  settings.aiProtocol.set(config.protocol);
  settings.aiBaseUrl.set(config.baseUrl);
  settings.aiModel.set(config.model);
  settings.aiTemperature.set(config.temperature);
  settings.aiMaxTokens.set(config.maxTokens);
  settings.aiOutputLimitVersion.set(OUTPUT_LIMIT_VERSION);
}
