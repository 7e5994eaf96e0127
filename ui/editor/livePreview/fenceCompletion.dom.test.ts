// @vitest-environment happy-dom
import { completionStatus } from '@codemirror/autocomplete';
import type { EditorView } from '@codemirror/view';
import { afterEach, expect, test } from 'vitest';

import { mountEditor, unmountAll } from '../testing/editorHarness';

afterEach(unmountAll);

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Types `text` at the cursor as one keystroke; answers how many transactions the view saw
 * once the completion's status is `status` and its timers have had time to run.
 */
async function typeAndCount(view: EditorView, text: string, status: string | null): Promise<number> {
  let seen = 0;
  const dispatch = view.dispatch.bind(view);
  (view as { dispatch: EditorView['dispatch'] }).dispatch = ((...args: Parameters<EditorView['dispatch']>) => {
    seen++;
    dispatch(...args);
  }) as EditorView['dispatch'];
  const head = view.state.selection.main.head;
  view.dispatch({ changes: { from: head, insert: text }, selection: { anchor: head + text.length }, userEvent: 'input.type' });
  for (let i = 0; i < 250 && completionStatus(view.state) !== status; i++) await pause(20);
  // The completion asks its source after a timer and answers in a transaction of its own.
  await pause(150);
  delete (view as { dispatch?: unknown }).dispatch;
  return seen;
}

test.each([
  // typing in text costs the keystroke's own transaction and nothing more
  ['Some text|\n', 'x', 1, null],
  // on a fence line whose language is being typed, the language list opens
  ['Intro\n\n``|', '`', 3, 'active'],
])('typing %j + %j: %d transactions, completion %s', async (doc, typed, transactions, status) => {
  const { view } = mountEditor(doc, { mode: 'preview' });
  const count = await typeAndCount(view, typed, status);
  expect({ count, status: completionStatus(view.state) }).toEqual({ count: transactions, status });
});
