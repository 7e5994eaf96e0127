/**
 * What the live preview of a document's first screen draws with, loaded before that screen is
 * shown: KaTeX with its two everyday fonts when formulas are near the top, highlight.js when
 * code blocks are. Loaded on demand instead, each would repaint the screen once it arrived.
 */
import { loadHighlighter } from './codeBlock';
import { loadKatex } from './mathRender';

/** More text than one screen shows at the top of a document. */
const FIRST_SCREEN_CHARS = 16_000;

const FORMULA = /\$\$|\$[^\s$][^$\n]*\$/;
const FENCE = /^ {0,3}(```|~~~)/m;

/** The loads the top of `text` calls for: "math" for formulas, "code" for fenced code blocks. */
export function firstScreenNeeds(text: string): ('math' | 'code')[] {
  const top = text.slice(0, FIRST_SCREEN_CHARS);
  return [...(FORMULA.test(top) ? ['math' as const] : []), ...(FENCE.test(top) ? ['code' as const] : [])];
}

async function loadMath(): Promise<void> {
  await loadKatex();
  // The style sheet names the fonts; asking for them starts their download now.
  await Promise.all([document.fonts.load('1em KaTeX_Main'), document.fonts.load('italic 1em KaTeX_Math')]);
}

/** Loads what the preview of the top of `text` needs; never fails (a failed load retries on use). */
export async function loadFirstScreenAssets(text: string): Promise<void> {
  const loads = firstScreenNeeds(text).map((need) => (need === 'math' ? loadMath() : loadHighlighter()));
  await Promise.allSettled(loads);
}
