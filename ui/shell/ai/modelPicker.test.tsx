// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { settings } from '../settings/settingsTable';
import { MODEL_LIST_DELAY_MS, ModelPicker, type ModelPickerProps } from './ModelPicker';

let root: HTMLElement;
let answers: { request: unknown; resolve: (models: string[]) => void; reject: (e: unknown) => void }[];
let onModel: ReturnType<typeof vi.fn>;

const list: ModelPickerProps['list'] = (request) =>
  new Promise((resolve, reject) => answers.push({ request, resolve, reject }));

function show(props: Partial<ModelPickerProps> = {}) {
  act(() =>
    render(
      <ModelPicker
        provider="custom"
        protocol="openai"
        baseUrl="http://127.0.0.1:9/v1"
        requiresKey
        typedKey=""
        keyRevision={0}
        language="en"
        model="m-2"
        onModel={onModel}
        list={list}
        {...props}
      />,
      root,
    ),
  );
}

const options = () => [...root.querySelectorAll('option')].map((o) => o.textContent);
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const settle = () => act(async () => void (await Promise.resolve()));

beforeEach(() => {
  vi.useFakeTimers();
  settings.locale.set('en');
  answers = [];
  onModel = vi.fn();
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.useRealTimers();
});

describe('ModelPicker', () => {
  test('asks once typing has settled, with the typed key, and shows the models', async () => {
    show();
    show({ typedKey: 's' });
    show({ typedKey: 'sk-1 ' });
    expect(options()).toEqual(['Loading models…']);
    wait(MODEL_LIST_DELAY_MS - 1);
    expect(answers).toHaveLength(0);
    wait(1);
    expect(answers.map((a) => a.request)).toEqual([
      { provider: 'custom', protocol: 'openai', baseUrl: 'http://127.0.0.1:9/v1', requiresKey: true, apiKey: 'sk-1' },
    ]);
    answers[0].resolve(['m-1', 'm-2']);
    await settle();
    expect(options()).toEqual(['Choose a model', 'm-1', 'm-2']);
    expect(root.querySelector('select')!.value).toBe('m-2');
    expect(onModel).not.toHaveBeenCalled();
  });

  test('an answer overtaken by a change is dropped; a configured model not listed is cleared', async () => {
    show();
    wait(MODEL_LIST_DELAY_MS);
    show({ baseUrl: 'http://127.0.0.1:9/v2' });
    wait(MODEL_LIST_DELAY_MS);
    answers[0].resolve(['stale']);
    await settle();
    expect(options()).toEqual(['Loading models…']);
    answers[1].resolve(['fresh']);
    await settle();
    expect(options()).toEqual(['Choose a model', 'fresh']);
    expect(onModel).toHaveBeenCalledWith('');
  });

  test('a failure shows its message; a blank endpoint asks nothing and cannot refresh', async () => {
    show();
    wait(MODEL_LIST_DELAY_MS);
    answers[0].reject('ai_models_unsupported');
    await settle();
    expect(root.querySelector('[role="alert"]')!.textContent).toBe(
      'This endpoint does not support listing models. Check the address or provider support.',
    );
    show({ baseUrl: '  ' });
    wait(MODEL_LIST_DELAY_MS);
    expect(answers).toHaveLength(1);
    expect(root.querySelector('[role="alert"]')).toBeNull();
    expect(root.querySelector<HTMLButtonElement>('.ai-settings__refresh')!.disabled).toBe(true);
    expect(root.querySelector('select')!.disabled).toBe(true);
  });
});
