/**
 * Driving the AI dialog of the real program (shared by its end-to-end test and its
 * benchmark): the fake provider's control API, its SSE events, and the way a user opens
 * the dialog on some text of the active document.
 */
import { spawn, type ChildProcess } from 'node:child_process';

import type { Editor } from './harness';

/** The fake provider of e2e/fake-provider, started for one test or benchmark. */
export interface FakeProvider {
  /** Its address, e.g. http://127.0.0.1:40123. */
  base: string;
  /** Calls its control API (see server.mjs): GET without a body, POST with one. */
  control(path: string, body?: unknown): Promise<any>;
  stop(): void;
}

export async function startFakeProvider(): Promise<FakeProvider> {
  const child: ChildProcess = spawn('node', ['e2e/fake-provider/server.mjs'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const port = await new Promise<number>((ok) => {
    child.stdout!.once('data', (d) => ok(JSON.parse(String(d).split('\n')[0]).port));
  });
  const base = `http://127.0.0.1:${port}`;
  return {
    base,
    async control(path, body) {
      const res = await fetch(`${base}/__control/${path}`, {
        method: body === undefined ? 'GET' : 'POST',
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return res.json();
    },
    stop() {
      child.stdin?.end();
      child.kill();
    },
  };
}

/** One OpenAI-style SSE event per piece of reasoning or text. */
export function sseEvents(deltas: { text?: string; reasoning?: string }[]): string[] {
  return deltas.map((d) => {
    const delta = d.text !== undefined ? { content: d.text } : { reasoning_content: d.reasoning };
    return `data: ${JSON.stringify({ choices: [{ index: 0, delta, finish_reason: null }] })}\n\n`;
  });
}

/** The normal end of an OpenAI-style stream. */
export const SSE_FINISH = 'data: {"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]}\n\ndata: [DONE]\n\n';

/**
 * Selects `text` in the active document (nothing for null), right-clicks on the selected
 * words themselves as a user would, and chooses the context menu's entry `entryLabel`.
 */
export async function openAiDialog(editor: Editor, text: string | null, entryLabel = 'Process with AI…'): Promise<void> {
  const [x, y] = (await editor.browser.execute((wanted: string | null) => {
    const view = (window as any).__marluneTest.activeEditorView();
    const from = wanted === null ? 0 : view.state.doc.toString().indexOf(wanted);
    view.dispatch({ selection: { anchor: from, head: wanted === null ? from : from + wanted.length } });
    view.focus();
    const at = view.coordsAtPos(wanted === null ? from : from + 2);
    return [Math.round(at.left + 2), Math.round((at.top + at.bottom) / 2)];
  }, text)) as [number, number];
  await clickAt(editor, x, y, 2);
  const entry = await editor.browser.$(`//div[@role="menuitem"][normalize-space()="${entryLabel}"]`);
  await entry.waitForExist({ timeout: 5000 });
  await entry.click();
  await editor.browser.waitUntil(() => editor.browser.execute(() => !!document.querySelector('.ai-dialog')), {
    timeout: 15000,
    timeoutMsg: 'the AI dialog did not open',
  });
}

/** A real mouse click with `button` (0 primary, 2 secondary) at (x, y) of the viewport. */
export async function clickAt(editor: Editor, x: number, y: number, button = 0): Promise<void> {
  await editor.browser.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', duration: 0, x, y, origin: 'viewport' },
        { type: 'pointerDown', button },
        { type: 'pointerUp', button },
      ],
    },
  ]);
  await editor.browser.releaseActions();
}
