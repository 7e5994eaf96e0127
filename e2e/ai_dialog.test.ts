/**
 * The AI assistant in the real program, against the fake provider on 127.0.0.1 and a real
 * keyring on the test's bus: the settings page turns it on, picks a provider, stores a key,
 * lists the models and tests the connection; the context menu opens the dialog on a
 * paragraph, reasoning and answer stream in, Stop cancels, Replace is one undo step, Insert
 * Below keeps the original, Copy reaches the clipboard; failures (a refused key, an endpoint
 * that is not http(s), garbage, a stall, a stream cut mid-line) each show a clear message and
 * leave the document alone. The key never reaches settings.json or any text the page holds.
 * Screenshots of the dialog mid-stream in English and Chinese.
 */
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { clickAt, openAiDialog, sseEvents, SSE_FINISH, startFakeProvider, type FakeProvider } from './aiDialogDriver';
import { readClipboard } from './desktop';
import { type Editor, TestHome, startEditor } from './harness';
import { saveShot } from './shots';

const KEY = 'sk-dialog-e2e-secret-9052';
const DOC = '# Notes\n\nFirst paragraph to polish.\n\nSecond paragraph stays.\n';
const FIRST = 'First paragraph to polish.';
const SECOND = 'Second paragraph stays.';
/** How long the host waits through a silent provider in this test (the product waits 120 s). */
const SILENCE_MS = 3000;

let provider: FakeProvider;
let base: string;
let home: TestHome;
let editor: Editor;

const control = (path: string, body?: unknown) => provider.control(path, body);

const run = <T>(script: () => T): Promise<T> => editor.browser.execute(script) as Promise<T>;

async function waitFor(what: string, condition: () => Promise<boolean>, timeout = 15000): Promise<void> {
  await editor.browser.waitUntil(condition, { timeout, timeoutMsg: `waited in vain for ${what}` });
}

/** Waits until `read` gives `expected`; a time-out names the last value seen. */
async function waitForValue<T>(what: string, read: () => Promise<T>, expected: T, timeout = 15000): Promise<void> {
  let last: T | undefined;
  await editor.browser.waitUntil(async () => (last = await read()) === expected, {
    timeout,
    timeoutMsg: `waited in vain for ${what}: last saw ${JSON.stringify(last)}`,
  });
}

/**
 * Puts `text` into a field as a paste would (one input event). WebDriver's typing drops the
 * Shift of some characters (":" arrives as ";") on this display.
 */
async function fill(selector: string, text: string): Promise<void> {
  await editor.browser.execute(
    (sel: string, value: string) => {
      const field = document.querySelector<HTMLInputElement | HTMLTextAreaElement>(sel)!;
      field.focus();
      field.value = value;
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
    },
    selector,
    text,
  );
}

async function click(selector: string): Promise<void> {
  await (await editor.browser.$(selector)).click();
}

/** The active document's text. */
const documentText = () => run(() => (window as any).__marluneTest.activeEditorView().state.doc.toString() as string);

/** What the AI dialog shows now (null when closed). */
function dialog() {
  return run(() => {
    const d = document.querySelector('.ai-dialog');
    if (!d) return null;
    const text = (selector: string) => d.querySelector(selector)?.textContent ?? '';
    const buttons = [...d.querySelectorAll<HTMLButtonElement>('.modal__buttons button')];
    return {
      title: text('#ai-dialog-title'),
      model: text('.ai-dialog__model'),
      scope: text('.ai-dialog__scope'),
      status: text('.ai-dialog__status'),
      reasoning: text('.ai-dialog__reasoning-text'),
      // A text box once complete; growing text while it streams.
      result: ((box) => (box instanceof HTMLTextAreaElement ? box.value : (box?.textContent ?? null)))(d.querySelector('.ai-dialog__result')),
      failure: text('.ai-dialog__error'),
      notices: [...d.querySelectorAll('.ai-dialog__notice')].map((n) => n.textContent),
      buttons: buttons.map((b) => ({ label: b.textContent, disabled: b.disabled })),
    };
  });
}

async function dialogButton(label: string): Promise<void> {
  const button = await editor.browser.$(`//div[contains(@class,"ai-dialog")]//button[normalize-space()="${label}"]`);
  await button.click();
}

const openDialogOn = (text: string | null) => openAiDialog(editor, text);

async function closeDialog(): Promise<void> {
  await dialogButton('Cancel');
  await waitFor('the dialog to close', async () => (await dialog()) === null);
}

/** Every text the page holds: what it shows, field values, its own storage. */
function pageTexts() {
  return run(() =>
    [
      document.body.innerText,
      ...[...document.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>('input, textarea')].map((f) => f.value),
      JSON.stringify({ ...localStorage }),
      JSON.stringify({ ...sessionStorage }),
    ].join('\n'),
  );
}

async function storedSettingsText(): Promise<string> {
  await run(() => (window as any).__marluneTest.settingsStore.waitForSaves().then(() => true));
  return readFileSync(join(home.env.XDG_CONFIG_HOME, 'com.marlune.desktop', 'settings.json'), 'utf8');
}

beforeAll(async () => {
  provider = await startFakeProvider();
  base = provider.base;
  home = new TestHome();
  await home.startKeyring();
  const file = join(home.env.HOME, 'notes.md');
  writeFileSync(file, DOC);
  editor = await startEditor({
    home,
    args: [file],
    env: { LANGUAGE: 'en_GB', MARLUNE_AI_SILENCE_MS: String(SILENCE_MS) },
  });
  await waitFor('the document', async () => (await documentText()) === DOC, 30000);
}, 120000);

afterAll(async () => {
  await editor?.close();
  provider?.stop();
  home?.dispose();
});

describe('the AI page of the settings', () => {
  const row = (label: string) => `[data-setting="${label}"]`;
  const status = () => run(() => document.querySelector('.ai-settings__status')?.textContent ?? '');
  const modelOptions = () =>
    run(() => [...document.querySelectorAll<HTMLOptionElement>('.ai-settings__model option')].map((o) => o.value).filter(Boolean));

  it('without the assistant the context menu has no AI entry', async () => {
    await (await editor.browser.$('.editor-panel:not([hidden]) .cm-content')).click({ button: 'right' });
    const labels = () => run(() => [...document.querySelectorAll('.context-menu .context-menu__label')].map((l) => l.textContent));
    await waitFor('the context menu', async () => (await labels()).length > 0);
    expect(await labels()).not.toContain('Process with AI…');
    await editor.browser.keys('Escape');
  });

  it('turns the assistant on, picks a provider, stores a key, lists the models and tests the connection', async () => {
    await control('reset', {});
    await editor.browser.keys(['Control', ',']);
    await waitFor('the settings dialog', () => editor.browser.$('.settings-dialog').isExisting());
    await click('[data-category="ai"]');
    await waitFor('the AI page', async () => (await run(() => document.querySelector<HTMLElement>('.settings-dialog__page')?.dataset.page)) === 'ai');

    await click(`${row('settings.aiEnable')} [role="switch"]`);
    // A local preset needs no key; the custom one asks for its protocol and has no endpoint.
    await (await editor.browser.$(`${row('settings.aiProvider')} select`)).selectByAttribute('value', 'ollama');
    const endpoint = await editor.browser.$(`${row('settings.aiEndpoint')} input`);
    await waitFor('the Ollama endpoint', async () => (await endpoint.getValue()) === 'http://127.0.0.1:11434/v1');
    expect(await editor.browser.$(row('settings.aiApiKey')).isExisting()).toBe(false);
    expect(await editor.browser.$(row('settings.aiProtocol')).isExisting()).toBe(false);
    await (await editor.browser.$(`${row('settings.aiProvider')} select`)).selectByAttribute('value', 'custom');
    await waitFor('the custom preset', async () => (await endpoint.getValue()) === '');
    expect(await editor.browser.$(row('settings.aiProtocol')).isExisting()).toBe(true);
    expect(await run(() => document.querySelector(`[data-setting="settings.aiApiKey"] .settings-row__desc`)?.textContent)).toBe(
      'No key has been stored',
    );
    expect(await (await editor.browser.$('.ai-settings__test')).isEnabled()).toBe(false);

    // An endpoint that is not http(s) is refused by the host.
    const endpointField = `${row('settings.aiEndpoint')} input`;
    await fill(endpointField, 'ftp://127.0.0.1/v1');
    const modelError = () => run(() => document.querySelector('.ai-settings__models [role="alert"]')?.textContent ?? '');
    await waitForValue('the endpoint error', modelError, 'The endpoint is invalid. Only HTTP and HTTPS are supported.');
    // Without a key the listing cannot authenticate.
    await fill(endpointField, `${base}/v1`);
    await waitForValue('the missing key', modelError, 'Save an API key for this provider in Settings first');

    // A typed key lists the models at once, then Save Key stores it.
    await (await editor.browser.$('.ai-settings__key')).setValue(KEY);
    await waitFor('the models', async () => (await modelOptions()).join() === 'model-a,model-b');
    const listing = (await control('requests')).filter((r: any) => r.method === 'GET').at(-1);
    expect(listing.url).toBe('/v1/models');
    expect(listing.headers.find(([n]: string[]) => n.toLowerCase() === 'authorization')?.[1]).toBe(`Bearer ${KEY}`);
    const listings = async () => (await control('requests')).filter((r: any) => r.method === 'GET').length;
    const listedBefore = await listings();
    await click('.ai-settings__save-key');
    await waitFor('the saved key', async () => (await status()) === 'Key saved');
    expect(await (await editor.browser.$('.ai-settings__key')).getValue()).toBe('');
    expect(await (await editor.browser.$('.ai-settings__key')).getAttribute('placeholder')).toBe('••••••••');
    expect(await editor.call('has_ai_api_key', { provider: 'custom' })).toBe(true);

    // The stored key lists the models again.
    await waitFor('the listing with the stored key', async () => (await listings()) > listedBefore);
    await waitFor('the models again', async () => (await modelOptions()).join() === 'model-a,model-b');
    await (await editor.browser.$('.ai-settings__model')).selectByVisibleText('model-b');
    await click('.ai-settings__test');
    await waitFor('the connection test', async () => (await status()) === 'Connection successful');
    const test = (await control('requests')).filter((r: any) => r.method === 'POST').at(-1);
    expect(test.url).toBe('/v1/chat/completions');
    const body = JSON.parse(test.body);
    expect(body.model).toBe('model-b');
    expect(body.messages[1].content).toBe('Instruction:\nReply with OK only.\n\nMarkdown content:\nConnection test');

    const stored = JSON.parse(await storedSettingsText());
    expect(JSON.stringify(stored)).toContain('model-b');
    expect(JSON.stringify(stored)).toContain(`${base}/v1`);
    expect(await storedSettingsText()).not.toContain(KEY);
    expect(await pageTexts()).not.toContain(KEY);
    await saveShot(editor, 'ai-settings-en');
    await run(() => (window as any).__marluneTest.setLanguage('zh'));
    await waitFor('the Chinese page', async () =>
      (await run(() => document.querySelector('.settings-page__title')?.textContent)) === 'AI 助手',
    );
    await saveShot(editor, 'ai-settings-zh');
    await run(() => (window as any).__marluneTest.setLanguage('en'));
    await editor.browser.keys('Escape');
    await waitFor('the settings to close', async () => !(await editor.browser.$('.settings-dialog').isExisting()));
  });
});

describe('the AI dialog', () => {
  // A failed case leaves no dialog or menu behind for the next one.
  afterEach(async () => {
    for (let i = 0; i < 3 && (await run(() => !!document.querySelector('.ai-dialog, .context-menu'))); i++) {
      await editor.browser.keys('Escape');
    }
  });

  it('streams reasoning, then the answer, in order; Stop closes the connection and keeps the text', async () => {
    await control('reset', {});
    await control('respond', {
      headers: { 'content-type': 'text/event-stream' },
      waitMs: 400,
      chunks: [
        ...sseEvents([
          { reasoning: 'Reading the ' },
          { reasoning: 'paragraph.' },
          { text: 'First paragraph, ' },
          { text: 'polished' },
        ]),
        // Then comment lines only (no text), so the answer is still "being written" and the
        // connection never falls silent for the host's shortened silence limit.
        ...Array<string>(600).fill(': still working\n\n'),
      ],
      delayMs: 250,
    });
    await openDialogOn(FIRST);
    const opened = (await dialog())!;
    expect(opened).toMatchObject({ title: 'AI Document Processing', model: '自定义兼容接口 · model-b' });
    expect(opened.scope).toContain('Process selected text');
    expect(opened.scope).toContain('26 characters');
    // Every frame from here on is sampled: what the page showed, in order.
    await run(() => {
      const samples: unknown[] = [];
      (window as any).aiSamples = samples;
      const tick = () => {
        const d = document.querySelector('.ai-dialog');
        if (!d) return;
        samples.push({
          status: d.querySelector('.ai-dialog__status')?.textContent ?? '',
          reasoning: d.querySelector('.ai-dialog__reasoning-text')?.textContent ?? '',
          open: d.querySelector<HTMLDetailsElement>('.ai-dialog__reasoning')?.open ?? null,
          result: ((box) => (box instanceof HTMLTextAreaElement ? box.value : (box?.textContent ?? null)))(d.querySelector('.ai-dialog__result')) ?? '',
        });
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      return true;
    });
    await dialogButton('Generate');
    await waitFor('the whole streamed text', async () => (await dialog())!.result === 'First paragraph, polished');
    const shown = (await dialog())!;
    expect(shown.status).toBe('Writing the response…');
    expect(shown.reasoning).toBe('Reading the paragraph.');
    expect(shown.buttons.find((b) => b.label === 'Replace Original')?.disabled).toBe(true);

    const samples = (await run(() => (window as any).aiSamples)) as {
      status: string;
      reasoning: string;
      open: boolean | null;
      result: string;
    }[];
    for (let i = 1; i < samples.length; i++) {
      expect(samples[i].reasoning.startsWith(samples[i - 1].reasoning)).toBe(true);
      expect(samples[i].result.startsWith(samples[i - 1].result)).toBe(true);
    }
    // Frames before the click show no status line yet.
    const statuses = samples
      .map((s) => s.status)
      .filter((s) => s !== '')
      .filter((s, i, all) => s !== all[i - 1]);
    expect(statuses).toEqual(['Connecting, waiting for the model…', 'The model is thinking…', 'Writing the response…']);
    // The reasoning is open while it is all there is, and folds once the answer comes.
    expect(samples.find((s) => s.reasoning !== '')).toMatchObject({ open: true, result: '' });
    expect(samples.at(-1)).toMatchObject({ open: false });

    await saveShot(editor, 'ai-dialog-streaming-en');
    await run(() => (window as any).__marluneTest.setLanguage('zh'));
    await waitFor('the Chinese dialog', async () => (await dialog())!.title === 'AI 文档处理');
    expect((await dialog())!.status).toBe('正在生成回复…');
    await saveShot(editor, 'ai-dialog-streaming-zh');
    await run(() => (window as any).__marluneTest.setLanguage('en'));
    await waitFor('the English dialog', async () => (await dialog())!.title === 'AI Document Processing');

    await dialogButton('Stop generating');
    expect((await control('wait?index=0&until=closed&timeoutMs=10000')).clientClosed).toBe(true);
    await waitFor('the stop', async () => (await dialog())!.status === '');
    const stopped = (await dialog())!;
    expect(stopped.notices).toContain('Stopped. Received text is preserved and may be incomplete.');
    expect(stopped).toMatchObject({ failure: '', result: 'First paragraph, polished' });
    // The document came from the command line and opened read-only: the answer can only be copied.
    expect(stopped.notices).toContain('This document is read-only. You can still copy the result.');
    expect(stopped.buttons).toEqual([
      { label: 'Cancel', disabled: false },
      { label: 'Copy Result', disabled: false },
      { label: 'Insert Below', disabled: true },
      { label: 'Replace Original', disabled: true },
    ]);
    const sent = (await control('requests'))[0];
    expect(JSON.parse(sent.body).messages[1].content).toBe(
      `Instruction:\nPolish the writing for clarity, fluency, and consistency while preserving meaning and Markdown structure.\n\nMarkdown content:\n${FIRST}`,
    );
    await closeDialog();
  });

  it('the streaming answer keeps its end in view until the user scrolls up, and again once back at the end', async () => {
    const lines = Array.from({ length: 120 }, (_, i) => ({ text: `Line ${i + 1} of a long answer.\n` }));
    await control('reset', {});
    await control('respond', { headers: { 'content-type': 'text/event-stream' }, chunks: [...sseEvents(lines), SSE_FINISH], delayMs: 60 });
    await openDialogOn(FIRST);
    await dialogButton('Generate');
    /** The live box's scroll position, its text's length, and whether its end is in view. */
    const live = () =>
      run(() => {
        const box = document.querySelector<HTMLElement>('.ai-dialog__result--live');
        if (!box) return null;
        return { top: box.scrollTop, length: box.textContent!.length, atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 1 };
      });
    const longerThan = async (length: number) => ((await live())?.length ?? 0) > length;
    // Twelve lines show; by the twentieth the box has scrolled along with the text.
    await waitFor('a box full of text', async () => ((await live())?.length ?? 0) > 'Line 20 of a long answer.\n'.length * 20);
    expect(await live()).toMatchObject({ atEnd: true });
    expect((await live())!.top).toBeGreaterThan(0);

    await run(() => {
      document.querySelector('.ai-dialog__result--live')!.scrollTop = 0;
    });
    const up = (await live())!;
    await waitFor('more text', () => longerThan(up.length + 200));
    expect(await live()).toMatchObject({ top: 0, atEnd: false });

    await run(() => {
      const box = document.querySelector('.ai-dialog__result--live')!;
      box.scrollTop = box.scrollHeight;
    });
    const back = (await live())!;
    await waitFor('more text', () => longerThan(back.length + 200));
    expect(await live()).toMatchObject({ atEnd: true });
    await waitFor('the whole answer', async () => (await dialog())!.status === '', 30000);
    expect((await dialog())!.result).toBe(lines.map((l) => l.text).join('').trim());
    await closeDialog();
  });

  it('Replace Original puts the (edited) answer in place of the selection as one undo step', async () => {
    await click('.doc-access');
    await waitFor('an editable document', async () => (await run(() => document.querySelector('.doc-access')?.textContent)) !== 'Edit');
    await control('reset', {});
    await control('respond', {
      headers: { 'content-type': 'text/event-stream' },
      chunks: [...sseEvents([{ reasoning: 'Hm.' }, { text: 'First paragraph, ' }, { text: 'polished.' }]), SSE_FINISH],
    });
    await openDialogOn(FIRST);
    await dialogButton('Generate');
    await waitFor('the answer', async () => (await dialog())!.buttons.some((b) => b.label === 'Replace Original' && !b.disabled));
    expect((await dialog())!.result).toBe('First paragraph, polished.');
    expect((await dialog())!.notices).toEqual([]);
    // The user clicks between "polished" and the full stop and types there.
    const [x, y] = await run(() => {
      const text = document.querySelector('.ai-dialog__result')!.firstElementChild!.firstChild!;
      const at = document.createRange();
      at.setStart(text, 'First paragraph, polished'.length);
      const box = at.getBoundingClientRect();
      return [Math.round(box.left), Math.round((box.top + box.bottom) / 2)];
    });
    await clickAt(editor, x, y);
    await waitFor('the text box with the caret where the click was', () =>
      run(() => {
        const area = document.activeElement;
        return area instanceof HTMLTextAreaElement && area.matches('.ai-dialog__result') && area.selectionStart === 'First paragraph, polished'.length;
      }),
    );
    await editor.browser.keys(' and edited');
    await waitForValue('the edited answer', async () => (await dialog())!.result, 'First paragraph, polished and edited.');
    await dialogButton('Replace Original');
    await waitFor('the dialog to close', async () => (await dialog()) === null);
    expect(await documentText()).toBe(DOC.replace(FIRST, 'First paragraph, polished and edited.'));
    await click('.editor-panel:not([hidden]) .cm-content');
    await editor.browser.keys(['Control', 'z']);
    await waitFor('the undo', async () => (await documentText()) === DOC);
    await editor.browser.keys(['Control', 'Shift', 'z']);
    await waitFor('the redo', async () => (await documentText()) === DOC.replace(FIRST, 'First paragraph, polished and edited.'));
    await editor.browser.keys(['Control', 'z']);
    await waitFor('the undo again', async () => (await documentText()) === DOC);
  });

  it('Insert Below keeps the original; Copy Result reaches the clipboard', async () => {
    await control('reset', {});
    await control('respond', {
      headers: { 'content-type': 'text/event-stream' },
      chunks: [...sseEvents([{ text: '第二段' }, { text: '保留。' }]), SSE_FINISH],
    });
    await openDialogOn(SECOND);
    await (await editor.browser.$('.ai-dialog__action')).selectByAttribute('value', 'translateZh');
    await dialogButton('Generate');
    await waitFor('the answer', async () => (await dialog())!.buttons.some((b) => b.label === 'Insert Below' && !b.disabled));
    expect((await dialog())!.result).toBe('第二段保留。');
    // The caption leads to the answer's text box, as a label does.
    await (await editor.browser.$('//div[contains(@class,"ai-dialog")]//label/span[normalize-space()="AI Result"]')).click();
    await waitFor('the text box focused', () =>
      run(() => document.activeElement instanceof HTMLTextAreaElement && document.activeElement.matches('.ai-dialog__result')),
    );
    const body = JSON.parse((await control('requests'))[0].body);
    expect(body.messages[1].content).toBe(
      `Instruction:\nTranslate the content into natural Simplified Chinese while preserving Markdown structure.\n\nMarkdown content:\n${SECOND}`,
    );
    await dialogButton('Copy Result');
    await waitFor('the copy notice', async () => (await dialog())!.notices.includes('Result copied to the clipboard'));
    expect(readClipboard('text')).toBe('第二段保留。');
    await dialogButton('Insert Below');
    await waitFor('the dialog to close', async () => (await dialog()) === null);
    expect(await documentText()).toBe(DOC.replace(SECOND, `${SECOND}\n\n第二段保留。`));
    await click('.editor-panel:not([hidden]) .cm-content');
    await editor.browser.keys(['Control', 'z']);
    await waitFor('the undo', async () => (await documentText()) === DOC);
  });

  it('after the original changed meanwhile, Replace Original refuses and says why', async () => {
    await control('reset', {});
    await control('respond', { headers: { 'content-type': 'text/event-stream' }, chunks: [...sseEvents([{ text: 'Too late.' }]), SSE_FINISH] });
    await openDialogOn(FIRST);
    await dialogButton('Generate');
    await waitFor('the answer', async () => (await dialog())!.buttons.some((b) => b.label === 'Replace Original' && !b.disabled));
    // The text under the selection changes behind the dialog (as an outside reload would).
    const edited = DOC.replace('First paragraph', 'Fresh paragraph');
    await run(() => {
      const view = (window as any).__marluneTest.activeEditorView();
      const at = view.state.doc.toString().indexOf('First paragraph');
      view.dispatch({ changes: { from: at, to: at + 5, insert: 'Fresh' } });
      return true;
    });
    await dialogButton('Replace Original');
    await waitFor('the refusal', async () => (await dialog())!.failure !== '');
    expect((await dialog())!.failure).toBe(
      'The document changed while the request was running, so the original text cannot be replaced safely.',
    );
    expect(await documentText()).toBe(edited);
    await closeDialog();
    await click('.editor-panel:not([hidden]) .cm-content');
    await editor.browser.keys(['Control', 'z']);
    await waitFor('the undo', async () => (await documentText()) === DOC);
  });

  it('a custom action with a blank instruction cannot be generated', async () => {
    await openDialogOn(FIRST);
    await (await editor.browser.$('.ai-dialog__action')).selectByAttribute('value', 'custom');
    const generate = await editor.browser.$('//div[contains(@class,"ai-dialog")]//button[normalize-space()="Generate"]');
    expect(await generate.isEnabled()).toBe(false);
    await waitFor('the instruction box to take the focus', async () =>
      (await run(() => document.activeElement?.classList.contains('ai-dialog__instruction'))) === true,
    );
    await editor.browser.keys('   ');
    expect(await generate.isEnabled()).toBe(false);
    await editor.browser.keys('Make it rhyme');
    expect(await generate.isEnabled()).toBe(true);
    await closeDialog();
  });

  it.each([
    {
      name: 'a refused key (the provider repeats it)',
      script: { status: 401, headers: { 'content-type': 'application/json' }, body: JSON.stringify({ error: { message: `invalid key ${KEY}` } }) },
      message: 'The API key is invalid or lacks permission',
      kept: '',
    },
    {
      name: 'an answer that is not JSON',
      script: { headers: { 'content-type': 'application/json' }, body: '<html>busy</html>' },
      message: 'The provider returned an empty or unrecognized response',
      kept: '',
    },
    {
      name: 'a stream of garbage events',
      script: { headers: { 'content-type': 'text/event-stream' }, body: 'data: {"choices": [oops\n\n' },
      message: 'The provider returned an empty or unrecognized response',
      kept: '',
    },
    {
      name: 'a stream cut mid-line',
      script: { headers: { 'content-type': 'text/event-stream' }, chunks: [...sseEvents([{ text: 'Half an ' }]), 'data: {"choices":[{"delta":{"cont'] },
      message: 'The provider returned an empty or unrecognized response',
      kept: 'Half an ',
    },
    {
      name: 'a stream that ends without its finish',
      script: { headers: { 'content-type': 'text/event-stream' }, chunks: sseEvents([{ text: 'Cut short' }]) },
      message:
        'The response was interrupted or reached a model limit. Received text is preserved; check it for completeness.',
      kept: 'Cut short',
    },
    {
      name: 'a provider that stalls mid-stream',
      script: { headers: { 'content-type': 'text/event-stream' }, chunks: sseEvents([{ text: 'Then silence' }]), stall: true },
      message: 'The request timed out. Check the network or provider status.',
      kept: 'Then silence',
    },
    {
      name: 'a provider that never answers',
      script: { holdHeaders: true },
      message: 'The request timed out. Check the network or provider status.',
      kept: '',
    },
  ])('$name: a clear message, the streamed text kept, the document untouched', async ({ script, message, kept }) => {
    await control('reset', {});
    await control('respond', script);
    await openDialogOn(null);
    const opened = (await dialog())!;
    expect(opened.scope).toContain('Process the whole document');
    expect(opened.scope).toContain(`${DOC.length} characters`);
    await dialogButton('Generate');
    await waitFor('the error', async () => (await dialog())!.failure !== '', SILENCE_MS + 15000);
    const failed = (await dialog())!;
    expect(failed).toMatchObject({ failure: `AI request failed: ${message}`, status: '', result: kept || null });
    expect(await pageTexts()).not.toContain(KEY);
    await closeDialog();
    expect(await documentText()).toBe(DOC);
  });

  it('an endpoint that is not http(s) is refused before anything is sent', async () => {
    await control('reset', {});
    await editor.changeSetting('pindrel.aiBaseUrl', 'file:///etc/passwd');
    await openDialogOn(FIRST);
    await dialogButton('Generate');
    await waitFor('the error', async () => (await dialog())!.failure !== '');
    expect((await dialog())!.failure).toBe('AI request failed: The endpoint is invalid. Only HTTP and HTTPS are supported.');
    expect(await control('requests')).toEqual([]);
    await closeDialog();
    await editor.changeSetting('pindrel.aiBaseUrl', `${base}/v1`);
    expect(await documentText()).toBe(DOC);
  });

  it('closing while streaming cancels the request; no error follows', async () => {
    await control('reset', {});
    await control('respond', { headers: { 'content-type': 'text/event-stream' }, chunks: sseEvents([{ text: 'Going on' }]), stall: true });
    await openDialogOn(FIRST);
    await dialogButton('Generate');
    await waitFor('the streamed text', async () => (await dialog())!.result === 'Going on');
    await editor.browser.keys('Escape');
    await waitFor('the dialog to close', async () => (await dialog()) === null);
    expect((await control('wait?index=0&until=closed&timeoutMs=10000')).clientClosed).toBe(true);
    expect(await documentText()).toBe(DOC);
    expect(await storedSettingsText()).not.toContain(KEY);
  });
});
