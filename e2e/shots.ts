/** Screenshots of the window for a person to look at, kept in build/e2e-shots (or $MARLUNE_E2E_SHOTS). */
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import type { Editor } from './harness';

export const SHOTS_DIR = resolve(process.env.MARLUNE_E2E_SHOTS ?? 'build/e2e-shots');

/** Saves what the window shows as NAME.png, once its entrance animations (toasts, dialogs) have ended. */
export async function saveShot(editor: Editor, name: string): Promise<string> {
  await editor.browser.execute(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
        .map((animation) => animation.finished.catch(() => undefined)),
    ).then(() => true),
  );
  mkdirSync(SHOTS_DIR, { recursive: true });
  const file = join(SHOTS_DIR, `${name}.png`);
  await editor.browser.saveScreenshot(file);
  return file;
}
