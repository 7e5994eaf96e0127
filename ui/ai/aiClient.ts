/**
 * The one way the interface starts an AI generation: a request id of its own, deltas
 * passed on while the request is active, cancellation through an abort signal, and a
 * watchdog a little longer than the host's own total time-out.
 */
import { cancelAiRequest, generateAiText } from '../shell/host/commands';
import type { AiDelta, AiGenerateRequest } from '../shell/host/records';

export type { AiDelta } from '../shell/host/records';

/** What a generation takes from the AI configuration and its provider preset. */
export interface AiRequestConfig {
  /** Preset id; names the stored key. */
  provider: string;
  /** "openai", "anthropic" or "gemini". */
  protocol: string;
  /** The endpoint as the user typed it. */
  baseUrl: string;
  model: string;
  temperature: number;
  maxTokens: number;
  /** Whether the preset needs a key (the host then reads the stored one). */
  requiresKey: boolean;
}

export interface GenerateOptions {
  /** Firing it cancels the request: the promise rejects with "ai_cancelled". */
  signal?: AbortSignal;
  /** Receives each piece of answer and reasoning, in order, while the request is active. */
  onDelta?: (delta: AiDelta) => void;
}

/** After this long the request is given up with "ai_request_timeout" (host total: 600 s). */
export const AI_WATCHDOG_MS = 605_000;

/**
 * Runs one generation and resolves with the host's trimmed answer, or rejects with an
 * error string: the host's, "ai_cancelled" or "ai_request_timeout".
 */
export function generateAi(
  config: AiRequestConfig,
  instruction: string,
  content: string,
  options: GenerateOptions = {},
): Promise<string> {
  const { signal, onDelta } = options;
  if (signal?.aborted) return Promise.reject('ai_cancelled');

  const requestId = newRequestId();
  const request: AiGenerateRequest = {
    provider: config.provider,
    protocol: config.protocol,
    baseUrl: config.baseUrl,
    model: config.model,
    instruction,
    content,
    temperature: config.temperature,
    maxTokens: config.maxTokens,
    requiresKey: config.requiresKey,
  };

  return new Promise<string>((resolve, reject) => {
    let active = true;
    let watchdog: ReturnType<typeof setTimeout> | undefined;

    const finish = () => {
      active = false;
      if (watchdog !== undefined) clearTimeout(watchdog);
      signal?.removeEventListener('abort', onAbort);
    };
    const giveUp = (code: string) => {
      if (!active) return;
      finish();
      cancelAiRequest(requestId).catch(() => {});
      reject(code);
    };
    function onAbort() {
      giveUp('ai_cancelled');
    }

    signal?.addEventListener('abort', onAbort);
    watchdog = setTimeout(() => giveUp('ai_request_timeout'), AI_WATCHDOG_MS);

    generateAiText(requestId, request, (delta) => {
      if (active && !signal?.aborted) onDelta?.(delta);
    }).then(
      (text) => {
        if (!active) return;
        finish();
        resolve(text);
      },
      (failure: unknown) => {
        if (!active) return;
        finish();
        reject(failure);
      },
    );
  });
}

/** A random UUID (version 4). */
function newRequestId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
