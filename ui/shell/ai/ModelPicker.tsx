/**
 * The settings page's model list: the provider's models, listed again (after a quiet
 * moment) whenever what they depend on changes; an answer overtaken by a change is dropped.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import { aiErrorMessage } from '../../ai/aiErrors';
import { t } from '../../locales';
import { listAiModels } from '../host/commands';

/** How long the list waits for typing to settle before asking the provider. */
export const MODEL_LIST_DELAY_MS = 600;

/** Props of `ModelPicker`. */
export interface ModelPickerProps {
  provider: string;
  protocol: string;
  baseUrl: string;
  requiresKey: boolean;
  /** A key typed but not stored yet ("" for none). */
  typedKey: string;
  /** Grows when a key was stored, so the list is asked for again. */
  keyRevision: number;
  language: string;
  model: string;
  onModel: (model: string) => void;
  /** The listing (the host command unless a test gives another). */
  list?: typeof listAiModels;
}

export function ModelPicker(props: ModelPickerProps) {
  const { provider, protocol, baseUrl, requiresKey, typedKey, keyRevision, language, model } = props;
  const [models, setModels] = useState<string[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [refresh, setRefresh] = useState(0);
  // The answer compares against the model configured when it arrives, not when it was asked.
  const latest = useRef(props);
  latest.current = props;

  useEffect(() => {
    setModels([]);
    setError('');
    if (baseUrl.trim() === '') {
      setLoading(false);
      return;
    }
    setLoading(true);
    let current = true;
    const timer = setTimeout(() => {
      const apiKey = typedKey.trim();
      const list = latest.current.list ?? listAiModels;
      list({ provider, protocol, baseUrl, requiresKey, ...(apiKey ? { apiKey } : {}) }).then(
        (found) => {
          if (!current) return;
          setModels(found);
          setLoading(false);
          const configured = latest.current.model;
          if (configured !== '' && !found.includes(configured)) latest.current.onModel('');
        },
        (failure: unknown) => {
          if (!current) return;
          setLoading(false);
          setError(aiErrorMessage(failure, t));
        },
      );
    }, MODEL_LIST_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [provider, protocol, baseUrl, requiresKey, typedKey, keyRevision, refresh, language]);

  const listed = models.includes(model);
  return (
    <div class="ai-settings__models">
      <div class="ai-settings__inline">
        <select
          class="settings-field ai-settings__model"
          aria-label={t('settings.aiModel')}
          value={listed ? model : ''}
          disabled={loading || models.length === 0}
          onChange={(event) => props.onModel(event.currentTarget.value)}
        >
          <option value="" disabled>
            {t(loading ? 'ai.modelsLoading' : 'ai.modelsChoose')}
          </option>
          {models.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))}
        </select>
        <button
          type="button"
          class="button ai-settings__refresh"
          disabled={loading || baseUrl.trim() === ''}
          onClick={() => setRefresh((n) => n + 1)}
        >
          {t('ai.modelsRefresh')}
        </button>
      </div>
      {error && (
        <p class="ai-settings__status ai-settings__status--error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
