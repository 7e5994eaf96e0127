// @vitest-environment happy-dom
import { completionStatus } from '@codemirror/autocomplete';
import type { EditorView } from '@codemirror/view';
import { afterEach, expect, test } from 'vitest';

import { mountEditor, unmountAll } from '../testing/editorHarness';

afterEach(unmountAll);

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Types `text` at the cursor as one keystroke; answers how many transactions the view saw meanwhile. */
async function typeAndCount(view: EditorView, text: string, started: boolean): Promise<number> {
  let seen = 0;
  const dispatch = view.dispatch.bind(view);
  (view as { dispatch: EditorView['dispatch'] }).dispatch = ((...args: Parameters<EditorView['dispatch']>) => {
    seen++;
    dispatch(...args);
  }) as EditorView['dispatch'];
  const head = view.state.selection.main.head;
  view.dispatch({ changes: { from: head, insert: text }, selection: { anchor: head + text.length }, userEvent: 'input.type' });
  if (started) {
    for (let i = 0; i < 250 && completionStatus(view.state) === null; i++) await pause(20);
  } else {
    // Typing in text used to ask the completion after a timer and answer in a transaction of its own.
    await pause(150);
  }
  return seen;
}

test.each([
  // typing in text costs the keystroke's own transaction and nothing more
  ['Some text|\n', 'x', false, 1],
  // on a fence line whose language is being typed, the language list starts
  ['Intro\n\n``|', '`', true, 2],
])('typing %j + %j: completion started %s after %d transactions', async (doc, typed, started, transactions) => {
  const { view } = mountEditor(doc, { mode: 'preview' });
  const count = await typeAndCount(view, typed, started);
  expect({ count, started: completionStatus(view.state) !== null }).toEqual({ count: transactions, started });
});
