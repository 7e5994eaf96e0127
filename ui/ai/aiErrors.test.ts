import { describe, expect, it } from 'vitest';

import { translate } from '../locales/translate';
import { aiErrorMessage } from './aiErrors';

const en = (key: Parameters<typeof translate>[1]) => translate('en', key);

describe('aiErrorMessage', () => {
  it.each([
    ['ai_models_unsupported', 'ai.modelsUnsupported'],
    ['ai_models_empty', 'ai.modelsEmpty'],
    ['ai_key_missing', 'ai.error.keyMissing'],
    ['ai_http_401: bad key [redacted]', 'ai.error.auth'],
    ['ai_http_403: forbidden', 'ai.error.auth'],
    ['ai_http_429: slow down', 'ai.error.rateLimit'],
    ['ai_request_timeout', 'ai.error.timeout'],
    ['ai_network_error', 'ai.error.network'],
    ['ai_endpoint_invalid', 'ai.error.endpoint'],
    ['ai_model_invalid', 'ai.error.model'],
    ['ai_response_empty', 'ai.error.response'],
    ['ai_response_invalid', 'ai.error.response'],
    ['ai_response_incomplete', 'ai.incomplete'],
    // The first code of the list wins when a message holds several.
    ['ai_http_500: upstream said ai_key_missing', 'ai.error.keyMissing'],
    ['ai_http_401: ai_models_empty', 'ai.modelsEmpty'],
  ] as const)('%s', (failure, key) => {
    expect(aiErrorMessage(failure, en)).toBe(en(key));
  });

  it('shows anything else as it is, also an Error', () => {
    expect(aiErrorMessage('ai_http_500: overloaded', en)).toBe('ai_http_500: overloaded');
    expect(aiErrorMessage(new Error('keyring is locked'), en)).toBe('keyring is locked');
  });
});
