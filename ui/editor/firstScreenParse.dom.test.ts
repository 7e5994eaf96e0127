// @vitest-environment happy-dom
import { markdown } from '@codemirror/lang-markdown';
import { syntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { expect, test, vi } from 'vitest';

import { parseFirstScreen } from './firstScreenParse';

test("a new editor's viewport is drawn from a whole tree however slowly the parse goes", () => {
  // Every look at the clock finds 30 ms gone: the parse gets a few steps per budget.
  let now = 0;
  const clock = vi.spyOn(Date, 'now').mockImplementation(() => (now += 30));
  try {
    const doc = Array.from({ length: 400 }, (_, i) => `Paragraph *${i}* with **bold** and \`code\`.`).join('\n\n');
    const view = new EditorView({ state: EditorState.create({ doc, extensions: markdown() }), parent: document.body });
    const shown = view.viewport.to;
    expect(shown).toBeGreaterThan(500);
    expect(syntaxTree(view.state).length).toBeLessThan(shown);
    parseFirstScreen(view);
    expect(syntaxTree(view.state).length).toBeGreaterThanOrEqual(shown);
    view.destroy();
  } finally {
    clock.mockRestore();
  }
});
