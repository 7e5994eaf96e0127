// @vitest-environment happy-dom
import { afterEach, describe, expect, test } from 'vitest';

import { markedDoc } from '../testing/cursorDoc';
import { mountEditor, pressKey, typeText, unmountAll } from '../testing/editorHarness';
import { pendingFenceField } from './pendingFences';

afterEach(unmountAll);

function enter(marked: string): string {
  const { view } = mountEditor(marked, { mode: 'preview' });
  pressKey(view, { key: 'Enter' });
  return markedDoc(view.state);
}

describe('Enter in preview mode', () => {
  test.each([
    // a line opens above a heading
    ['## H\n|## Two', '## H\n|\n## Two'],
    // a math opening gets its closing
    ['$$|', '$$\n$$|'],
    ['~~~|', '~~~\n\n~~~|'],
    // a fence that already has its closing fence is entered, not closed again
    ['```py|\ncode\n```', '```py|\ncode\n```'],
    // elsewhere Enter is the ordinary one
    ['text|', 'text\n|'],
  ])('%j → %j', (before, after) => {
    expect(enter(before)).toBe(after);
  });
});

describe('pending fences', () => {
  test('typing a fence makes it pending; Enter closes it and clears it', () => {
    const { view } = mountEditor('Intro\n\n|\n\nAfter\n\n```\nlater\n```', { mode: 'preview' });
    for (const ch of '```py') typeText(view, ch);
    expect(view.state.field(pendingFenceField)).toEqual([7]);
    pressKey(view, { key: 'Enter' });
    expect(view.state.doc.toString()).toBe('Intro\n\n```py\n\n```\n\nAfter\n\n```\nlater\n```');
    expect(view.state.field(pendingFenceField)).toEqual([]);
  });

  test('a fence typed inside a code block is not pending', () => {
    const { view } = mountEditor('```\n|\n```', { mode: 'preview' });
    for (const ch of '```') typeText(view, ch);
    expect(view.state.field(pendingFenceField)).toEqual([]);
  });

  test('undo brings the pending fence back', async () => {
    const { view } = mountEditor('a\n\n|', { mode: 'preview' });
    for (const ch of '```') typeText(view, ch);
    expect(view.state.field(pendingFenceField)).toEqual([3]);
    pressKey(view, { key: 'Enter' });
    expect(view.state.field(pendingFenceField)).toEqual([]);
    const { undo } = await import('@codemirror/commands');
    undo(view);
    expect(view.state.doc.toString()).toBe('a\n\n```');
    expect(view.state.field(pendingFenceField)).toEqual([3]);
  });

  test('while a fence is pending, the text after it is not code', () => {
    const { view } = mountEditor('|\n\n**bold**\n\n```\nx\n```', { mode: 'preview' });
    for (const ch of '```') typeText(view, ch);
    const hidden = view.contentDOM.textContent ?? '';
    expect(hidden).toContain('bold');
    expect(hidden).not.toContain('**bold**');
  });
});
