import { spawnSync, type ChildProcess } from 'node:child_process';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { ensureWindowManager, stopWindowManager } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';

// Minimising, maximising and full screen need a window manager on the test display.
let wmHome: TestHome;
let wm: ChildProcess | undefined;
beforeAll(async () => {
  wmHome = new TestHome();
  wm = await ensureWindowManager(wmHome);
});
afterAll(async () => {
  await stopWindowManager(wm);
  wmHome?.dispose();
});

type Answer = { value: unknown } | { error: string };

function shell(editor: Editor, service: string, args: Record<string, unknown> = {}): Promise<Answer> {
  return editor.invoke(`shell:${service}`, args);
}

async function value(editor: Editor, service: string): Promise<unknown> {
  const answer = await shell(editor, service);
  if ('error' in answer) throw new Error(`${service}: ${answer.error}`);
  return answer.value;
}

async function waitFor(editor: Editor, service: string, expected: unknown): Promise<void> {
  await editor.browser.waitUntil(async () => (await value(editor, service)) === expected, {
    timeout: 10000,
    timeoutMsg: `${service} did not become ${expected}`,
  });
}

interface Resized {
  width: number;
  height: number;
  maximized: boolean;
  fullscreen: boolean;
}

async function resizes(editor: Editor): Promise<Resized[]> {
  return editor.browser.execute(() => (window as unknown as { __resized: Resized[] }).__resized);
}

async function waitForResize(editor: Editor, match: (r: Resized) => boolean, what: string): Promise<Resized> {
  let found: Resized | undefined;
  await editor.browser.waitUntil(async () => (found = (await resizes(editor)).find(match)) !== undefined, {
    timeout: 10000,
    timeoutMsg: `no resize event ${what}`,
  });
  return found!;
}

describe('window control', () => {
  let editor: Editor;
  beforeAll(async () => {
    editor = await startEditor();
    await editor.browser.execute(() => {
      const w = window as unknown as { __resized: unknown[] };
      w.__resized = [];
      window.__marlune!.listen('shell:resized', (size) => w.__resized.push(size));
    });
  });
  afterAll(async () => {
    await editor?.close();
  });

  it('maximises and restores, telling the page each time', async () => {
    expect(await value(editor, 'window_is_maximized')).toBe(false);
    const normal = (await value(editor, 'window_size')) as Resized;
    expect(normal).toMatchObject({ maximized: false, fullscreen: false });

    await shell(editor, 'window_toggle_maximize');
    await waitFor(editor, 'window_is_maximized', true);
    const maximised = await waitForResize(editor, (r) => r.maximized, 'saying maximised');
    expect(maximised.width).toBeGreaterThan(normal.width);

    await shell(editor, 'window_toggle_maximize');
    await waitFor(editor, 'window_is_maximized', false);
    const restored = await waitForResize(editor, (r) => !r.maximized && r.width === normal.width, 'back to normal');
    expect(restored.height).toBe(normal.height);
  });

  it('enters and leaves full screen', async () => {
    await shell(editor, 'window_set_fullscreen', { fullscreen: true });
    await waitFor(editor, 'window_is_fullscreen', true);
    await waitForResize(editor, (r) => r.fullscreen, 'saying full screen');
    await shell(editor, 'window_set_fullscreen', { fullscreen: false });
    await waitFor(editor, 'window_is_fullscreen', false);
  });

  it('minimises, and a second launch brings the window back', async () => {
    await shell(editor, 'window_minimize');
    await waitFor(editor, 'window_is_minimized', true);
    expect(editor.secondLaunch([]).status).toBe(0);
    await waitFor(editor, 'window_is_minimized', false);
  });

  it('sets the window title', async () => {
    const title = 'notes.md — Marlune';
    expect(await shell(editor, 'window_set_title', { title })).toEqual({ value: null });
    const found = spawnSync('xwininfo', ['-name', title], { encoding: 'utf8' });
    expect(found.status).toBe(0);
  });

  it.each([
    ['window_set_fullscreen', {}, /`fullscreen` must be true or false/],
    ['window_set_title', { title: 3 }, /`title` must be a string/],
    ['window_handle_close_requests', { enabled: 'yes' }, /`enabled` must be true or false/],
  ])('refuses %s with bad arguments', async (service, args, message) => {
    const answer = await shell(editor, service, args);
    expect('error' in answer && answer.error).toMatch(message);
  });
});

describe('closing the window', () => {
  let editor: Editor | undefined;
  afterEach(async () => {
    await editor?.close();
    editor = undefined;
  });

  async function closeRequests(e: Editor): Promise<number> {
    return e.browser.execute(() => (window as unknown as { __closeRequests: number }).__closeRequests);
  }

  async function handleCloseRequests(e: Editor): Promise<void> {
    await e.browser.execute(() => {
      const w = window as unknown as { __closeRequests: number };
      w.__closeRequests = 0;
      window.__marlune!.listen('shell:close-requested', () => (w.__closeRequests += 1));
    });
    expect(await shell(e, 'window_handle_close_requests', { enabled: true })).toEqual({ value: null });
  }

  // The window may be gone before the answer reaches WebDriver.
  async function endingCall(e: Editor, service: string): Promise<void> {
    await shell(e, service).catch(() => undefined);
  }

  async function waitForExit(e: Editor): Promise<void> {
    for (let i = 0; i < 100 && e.instanceCount() > 0; i++) await new Promise((r) => setTimeout(r, 100));
    expect(e.instanceCount()).toBe(0);
  }

  it('asks the page, which may keep the window, and ends the program when the page destroys it', async () => {
    editor = await startEditor();
    await handleCloseRequests(editor);
    // An untitled document with unsaved text makes the closing flow ask the user.
    await editor.browser.keys(['Control', 'n']);
    await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    await editor.browser.keys('draft text');
    await shell(editor, 'window_close');
    await editor.browser.waitUntil(async () => (await closeRequests(editor!)) === 1, { timeout: 10000 });
    const cancel = await editor.browser.$('.confirm-dialog [data-choice="cancel"]');
    await cancel.waitForExist({ timeout: 10000 });
    await cancel.click();
    // The page kept the window: it is still there and answers.
    await new Promise((r) => setTimeout(r, 300));
    expect(await value(editor, 'window_is_maximized')).toBe(false);
    expect(editor.instanceCount()).toBe(1);

    await shell(editor, 'window_close');
    await editor.browser.waitUntil(async () => (await closeRequests(editor!)) === 2, { timeout: 10000 });
    const discard = await editor.browser.$('.confirm-dialog [data-choice="alternative"]');
    await discard.waitForExist({ timeout: 10000 });
    await discard.click().catch(() => undefined); // the window may go while WebDriver waits
    await waitForExit(editor);
  });

  it('quits with Ctrl+Q and from the File menu through the same closing flow', async () => {
    editor = await startEditor();
    await editor.browser.keys(['Control', 'n']);
    await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    await editor.browser.keys('draft text');
    // Ctrl+Q: the unsaved untitled document is asked about; Cancel keeps the window.
    await editor.browser.keys(['Control', 'q']);
    const cancel = await editor.browser.$('.confirm-dialog [data-choice="cancel"]');
    await cancel.waitForExist({ timeout: 10000 });
    await cancel.click();
    await cancel.waitForExist({ reverse: true, timeout: 10000 });
    expect(editor.instanceCount()).toBe(1);

    await (await editor.browser.$('[data-menu="file"]')).click();
    const quit = await editor.browser.$('[data-menu-id="quit"]');
    await quit.waitForDisplayed({ timeout: 5000 });
    expect(await quit.getText()).toContain('Ctrl+Q');
    await quit.click();
    const discard = await editor.browser.$('.confirm-dialog [data-choice="alternative"]');
    await discard.waitForExist({ timeout: 10000 });
    await discard.click().catch(() => undefined); // the window may go while WebDriver waits
    await waitForExit(editor);
  });

  it('closes at once while the page has not asked to decide', async () => {
    editor = await startEditor();
    await endingCall(editor, 'window_close');
    await waitForExit(editor);
  });

  it('closes at once after the page that asked to decide has been reloaded', async () => {
    editor = await startEditor();
    await handleCloseRequests(editor);
    await editor.browser.refresh();
    await editor.browser.waitUntil(() => editor!.browser.execute(() => document.readyState === 'complete'));
    await endingCall(editor, 'window_close');
    await waitForExit(editor);
  });

  it('stops asking when the page says so', async () => {
    editor = await startEditor();
    await handleCloseRequests(editor);
    await shell(editor, 'window_handle_close_requests', { enabled: false });
    await endingCall(editor, 'window_close');
    await waitForExit(editor);
  });
});
