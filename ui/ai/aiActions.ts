/** What the assistant can be asked to do, in menu order, with the instruction each sends. */
import type { LocaleKey } from '../locales/translate';

export type AiAction = 'polish' | 'summarize' | 'translateZh' | 'translateEn' | 'explain' | 'custom';

/** The actions in menu order. */
export const AI_ACTIONS: readonly AiAction[] = ['polish', 'summarize', 'translateZh', 'translateEn', 'explain', 'custom'];

const INSTRUCTIONS: Readonly<Record<Exclude<AiAction, 'custom'>, string>> = {
  polish: 'Polish the writing for clarity, fluency, and consistency while preserving meaning and Markdown structure.',
  summarize: 'Summarize the content concisely in Markdown. Preserve the language used by the source.',
  translateZh: 'Translate the content into natural Simplified Chinese while preserving Markdown structure.',
  translateEn: 'Translate the content into natural English while preserving Markdown structure.',
  explain: 'Explain the content clearly and accurately in the same language as the source, using Markdown when useful.',
};

/** The action's label key. */
export function actionLabel(action: AiAction): LocaleKey {
  return `ai.action.${action}` as LocaleKey;
}

/** The instruction sent for `action`: the fixed text, or the user's own text trimmed ("" means none). */
export function actionInstruction(action: AiAction, customText: string): string {
  return action === 'custom' ? customText.trim() : INSTRUCTIONS[action];
}
