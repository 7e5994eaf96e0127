import { describe, expect, it } from 'vitest';

import { PROVIDER_PRESETS, providerPreset } from './providerPresets';

describe('provider presets', () => {
  it.each([
    ['deepseek', 'openai', '/', 'deepseek-chat'],
    ['zhipu', 'openai', '/api/paas/v4', 'glm-5'],
    ['qwen', 'openai', '/compatible-mode/v1', 'qwen3.8-max'],
    ['moonshot', 'openai', '/v1', 'kimi-k2.5'],
    ['doubao', 'openai', '/api/v3', 'doubao-seed-2-0-lite-260215'],
    ['siliconflow', 'openai', '/v1', 'deepseek-ai/DeepSeek-V3.2'],
    ['minimax', 'openai', '/v1', 'MiniMax-Text-01'],
    ['baichuan', 'openai', '/v1', 'Baichuan2-Turbo'],
    ['stepfun', 'openai', '/v1', 'step-3.7-flash'],
    ['yi', 'openai', '/v1', 'yi-lightning'],
    ['hunyuan', 'openai', '/v1', 'hy3-preview'],
    ['qianfan', 'openai', '/v2', 'ernie-4.0-turbo-8k'],
    ['spark', 'openai', '/v1', '4.0Ultra'],
    ['openai', 'openai', '/v1', 'gpt-4.1'],
    ['anthropic', 'anthropic', '/v1', 'claude-sonnet-4-5'],
    ['gemini', 'gemini', '/v1beta', 'gemini-2.5-pro'],
    ['openrouter', 'openai', '/api/v1', 'openai/gpt-5-mini'],
    ['groq', 'openai', '/openai/v1', 'llama-3.3-70b-versatile'],
    ['mistral', 'openai', '/v1', 'mistral-large-latest'],
    ['xai', 'openai', '/v1', 'grok-4'],
  ])('%s: a hosted https endpoint with path %s', (id, protocol, path, firstModel) => {
    const preset = providerPreset(id);
    expect(preset).toMatchObject({ id, protocol, requiresKey: true });
    const url = new URL(preset.baseUrl);
    expect(url.protocol).toBe('https:');
    expect(url.pathname).toBe(path);
    expect(preset.models[0]).toBe(firstModel);
  });

  it('Ollama talks plain HTTP to the loopback address without a key; custom starts empty', () => {
    expect(providerPreset('ollama')).toMatchObject({ baseUrl: 'http://127.0.0.1:11434/v1', requiresKey: false, models: ['qwen3', 'deepseek-r1', 'llama3.2'] });
    expect(providerPreset('custom')).toMatchObject({ baseUrl: '', models: [], requiresKey: true, protocol: 'openai' });
  });

  it('lists 22 presets with unique ids, DeepSeek first; an unknown id resolves to it', () => {
    expect(PROVIDER_PRESETS).toHaveLength(22);
    expect(new Set(PROVIDER_PRESETS.map((p) => p.id)).size).toBe(22);
    expect(providerPreset('no-such-provider').id).toBe('deepseek');
  });
});
