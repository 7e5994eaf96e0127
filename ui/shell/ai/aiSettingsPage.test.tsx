// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

const listAiModels = vi.fn();
vi.mock('../host/commands', async (importOriginal) => ({
  ...(await importOriginal<object>()),
  listAiModels: (...args: unknown[]) => listAiModels(...args),
}));

import { settings } from '../settings/settingsTable';
import { settingsStore } from '../settings/store';
import { AiSettingsPage, CONNECTION_TEST, type AiSettingsServices } from './AiSettingsPage';

const KEY = 'sk-unit-secret-1234';
let root: HTMLElement;
let log: string[];
let services: AiSettingsServices;

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => root.querySelector<T>(selector)!;
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

function type(input: HTMLInputElement, text: string) {
  act(() => {
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function choose(select: HTMLSelectElement, value: string) {
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

beforeEach(() => {
  settings.locale.set('en');
  for (const s of [settings.aiProvider, settings.aiProtocol, settings.aiBaseUrl, settings.aiModel]) s.remove();
  settings.aiProvider.set('custom');
  settings.aiBaseUrl.set('http://127.0.0.1:9/v1');
  settings.aiModel.set('m-1');
  log = [];
  listAiModels.mockImplementation(() => new Promise(() => undefined));
  services = {
    hasKey: vi.fn(async (provider: string) => (log.push(`has ${provider}`), false)),
    setKey: vi.fn(async (provider: string, key: string) => void log.push(`set ${provider} ${key}`)),
    generate: vi.fn(async (config, instruction: string, content: string) => {
      log.push(`generate ${config.provider} ${config.model} ${config.requiresKey} ${instruction} | ${content}`);
      return 'OK';
    }),
  };
  root = document.createElement('div');
  document.body.appendChild(root);
  act(() => render(<AiSettingsPage services={services} />, root));
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

describe('AiSettingsPage', () => {
  test('a typed key is stored first, then the connection is tested', async () => {
    await settle();
    type($<HTMLInputElement>('.ai-settings__key'), KEY);
    act(() => $('.ai-settings__test').click());
    expect($('.ai-settings__test').textContent).toBe('Testing…');
    await settle();
    expect(log).toEqual([
      'has custom',
      `set custom ${KEY}`,
      `generate custom m-1 true ${CONNECTION_TEST.instruction} | ${CONNECTION_TEST.content}`,
    ]);
    expect($('.ai-settings__status').textContent).toBe('Connection successful');
    expect($<HTMLInputElement>('.ai-settings__key').value).toBe('');
    expect($('[data-setting="settings.aiApiKey"] .settings-row__desc').textContent).toBe(
      'The key is securely stored in the operating system credential vault',
    );
    expect(JSON.stringify(settingsStore.snapshot())).not.toContain(KEY);
  });

  test('a key that cannot be stored is reported and no test is run', async () => {
    services.setKey = vi.fn(async () => Promise.reject('The keyring is locked'));
    act(() => render(<AiSettingsPage services={{ ...services }} />, root));
    await settle();
    type($<HTMLInputElement>('.ai-settings__key'), KEY);
    act(() => $('.ai-settings__test').click());
    await settle();
    expect(services.generate).not.toHaveBeenCalled();
    expect($('.ai-settings__status').textContent).toBe('The keyring is locked');
    expect($<HTMLInputElement>('.ai-settings__key').value).toBe(KEY);
  });

  test('switching the provider resets endpoint and protocol, empties the model and asks for its key', async () => {
    settings.aiProtocol.set('gemini');
    await settle();
    type($<HTMLInputElement>('.ai-settings__key'), 'typed');
    choose($<HTMLSelectElement>('[data-setting="settings.aiProvider"] select'), 'anthropic');
    await settle();
    expect(settings.aiBaseUrl.get()).toBe('https://api.anthropic.com/v1');
    expect(settings.aiModel.get()).toBe('');
    expect(settings.aiProtocol.get()).toBe('anthropic');
    expect(log).toContain('has anthropic');
    expect($<HTMLInputElement>('.ai-settings__key').value).toBe('');
    expect(root.querySelector('[data-setting="settings.aiProtocol"]')).toBeNull();
    // The model is blank: nothing to test.
    expect($<HTMLButtonElement>('.ai-settings__test').disabled).toBe(true);
  });

  test('Save Key stays disabled for a blank key; a keyless preset shows no key row', async () => {
    await settle();
    type($<HTMLInputElement>('.ai-settings__key'), '   ');
    expect($<HTMLButtonElement>('.ai-settings__save-key').disabled).toBe(true);
    choose($<HTMLSelectElement>('[data-setting="settings.aiProvider"] select'), 'ollama');
    expect(root.querySelector('[data-setting="settings.aiApiKey"]')).toBeNull();
  });
});
