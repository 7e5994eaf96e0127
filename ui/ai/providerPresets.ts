/**
 * The model services the assistant offers out of the box. A preset's id also names its
 * stored key; the endpoints are the providers' public API addresses.
 */
import type { AiProviderPreset } from '../shell/settings/aiConfig';
import type { AiProtocol } from '../shell/settings/settingsTable';

/** One provider preset as the settings page lists it. */
export interface ProviderPreset extends AiProviderPreset {
  /** The provider's own name, the same in every interface language. */
  name: string;
  /** The provider needs an API key. */
  requiresKey: boolean;
}

const preset = (
  id: string,
  name: string,
  baseUrl: string,
  models: string[],
  protocol: AiProtocol = 'openai',
  requiresKey = true,
): ProviderPreset => ({ id, name, protocol, baseUrl, models, requiresKey });

/** Every preset in list order; the first is the fallback for an unknown id. */
export const PROVIDER_PRESETS: readonly ProviderPreset[] = [
  preset('deepseek', 'DeepSeek', 'https://api.deepseek.com', ['deepseek-chat', 'deepseek-reasoner']),
  preset('zhipu', '智谱 GLM', 'https://open.bigmodel.cn/api/paas/v4', ['glm-5', 'glm-4.5', 'glm-4.5-air', 'glm-4-flash']),
  preset('qwen', '通义千问 / 阿里云百炼', 'https://dashscope.aliyuncs.com/compatible-mode/v1', [
    'qwen3.8-max',
    'qwen-plus',
    'qwen-flash',
    'qwen-long',
  ]),
  preset('moonshot', 'Kimi / Moonshot', 'https://api.moonshot.cn/v1', [
    'kimi-k2.5',
    'moonshot-v1-8k',
    'moonshot-v1-32k',
    'moonshot-v1-128k',
  ]),
  preset('doubao', '豆包 / 火山方舟', 'https://ark.cn-beijing.volces.com/api/v3', [
    'doubao-seed-2-0-lite-260215',
    'doubao-seed-1-6-251015',
  ]),
  preset('siliconflow', '硅基流动', 'https://api.siliconflow.cn/v1', [
    'deepseek-ai/DeepSeek-V3.2',
    'Pro/deepseek-ai/DeepSeek-R1',
    'Qwen/Qwen3.6-27B',
  ]),
  preset('minimax', 'MiniMax', 'https://api.minimax.chat/v1', ['MiniMax-Text-01']),
  preset('baichuan', '百川智能', 'https://api.baichuan-ai.com/v1', ['Baichuan2-Turbo', 'Baichuan2-Turbo-192k']),
  preset('stepfun', '阶跃星辰', 'https://api.stepfun.com/v1', ['step-3.7-flash', 'step-3.5-flash', 'step-2-16k']),
  preset('yi', '零一万物 Yi', 'https://api.lingyiwanwu.com/v1', ['yi-lightning', 'yi-large']),
  preset('hunyuan', '腾讯混元 / TokenHub', 'https://api.hunyuan.cloud.tencent.com/v1', [
    'hy3-preview',
    'hunyuan-turbos-latest',
    'hunyuan-role-latest',
  ]),
  preset('qianfan', '百度千帆 / 文心', 'https://qianfan.baidubce.com/v2', ['ernie-4.0-turbo-8k', 'ernie-3.5-8k', 'deepseek-v3']),
  preset('spark', '讯飞星火', 'https://spark-api-open.xf-yun.com/v1', ['4.0Ultra', 'generalv3.5', 'generalv3', 'lite']),
  preset('openai', 'OpenAI', 'https://api.openai.com/v1', ['gpt-4.1', 'gpt-4.1-mini', 'gpt-4o', 'gpt-4o-mini']),
  preset('anthropic', 'Anthropic Claude', 'https://api.anthropic.com/v1', ['claude-sonnet-4-5', 'claude-haiku-4-5'], 'anthropic'),
  preset('gemini', 'Google Gemini', 'https://generativelanguage.googleapis.com/v1beta', ['gemini-2.5-pro', 'gemini-2.5-flash'], 'gemini'),
  preset('openrouter', 'OpenRouter', 'https://openrouter.ai/api/v1', [
    'openai/gpt-5-mini',
    'anthropic/claude-sonnet-4.5',
    'google/gemini-2.5-pro',
  ]),
  preset('groq', 'Groq', 'https://api.groq.com/openai/v1', ['llama-3.3-70b-versatile', 'openai/gpt-oss-120b']),
  preset('mistral', 'Mistral AI', 'https://api.mistral.ai/v1', ['mistral-large-latest', 'mistral-small-latest']),
  preset('xai', 'xAI Grok', 'https://api.x.ai/v1', ['grok-4', 'grok-3-mini']),
  preset('ollama', 'Ollama（本地）', 'http://127.0.0.1:11434/v1', ['qwen3', 'deepseek-r1', 'llama3.2'], 'openai', false),
  preset('custom', '自定义兼容接口', '', []),
];

/** The preset that may change its protocol. */
export const CUSTOM_PROVIDER = 'custom';

/** The preset of `id`; an unknown id resolves to the first preset. */
export function providerPreset(id: string): ProviderPreset {
  return PROVIDER_PRESETS.find((p) => p.id === id) ?? PROVIDER_PRESETS[0];
}
