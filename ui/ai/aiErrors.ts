/** The messages the assistant shows for the host's AI error results. */
import type { LocaleKey } from '../locales/translate';

// In order: the first code found in an error's text decides its message.
const MESSAGES: readonly (readonly [readonly string[], LocaleKey])[] = [
  [['ai_models_unsupported'], 'ai.modelsUnsupported'],
  [['ai_models_empty'], 'ai.modelsEmpty'],
  [['ai_key_missing'], 'ai.error.keyMissing'],
  [['ai_http_401', 'ai_http_403'], 'ai.error.auth'],
  [['ai_http_429'], 'ai.error.rateLimit'],
  [['ai_request_timeout'], 'ai.error.timeout'],
  [['ai_network_error'], 'ai.error.network'],
  [['ai_endpoint_invalid'], 'ai.error.endpoint'],
  [['ai_model_invalid'], 'ai.error.model'],
  [['ai_response_empty', 'ai_response_invalid'], 'ai.error.response'],
  [['ai_response_incomplete'], 'ai.incomplete'],
];

/** The message for a failure of an AI command; text without a known code is shown as it is. */
export function aiErrorMessage(failure: unknown, t: (key: LocaleKey) => string): string {
  const text = failure instanceof Error ? failure.message : String(failure);
  for (const [codes, key] of MESSAGES) {
    if (codes.some((code) => text.includes(code))) return t(key);
  }
  return text;
}
