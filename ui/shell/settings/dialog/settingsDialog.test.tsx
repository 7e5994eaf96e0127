// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { translate } from '../../../locales/translate';
import { toasts } from '../../frame/toastService';
import { shortcutStore } from '../../menus/shortcutStore';
import { settings } from '../settingsTable';
import { SettingsDialog } from './SettingsDialog';
import type { SystemServices } from './useSystemActions';

const en = (key: Parameters<typeof translate>[1]) => translate('en', key);

/** Services whose autostart answer waits until the test gives it. */
function pendingServices() {
  let answer: (enabled: boolean) => void = () => undefined;
  const services: SystemServices = {
    configureDefaultApp: vi.fn(async () => 'configured'),
    isAutostartEnabled: vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve))),
    setAutostart: vi.fn(async () => undefined),
  };
  return { services, answer: (enabled: boolean) => answer(enabled) };
}

let root: HTMLElement;
let onClose: ReturnType<typeof vi.fn>;

function open(category: Parameters<typeof SettingsDialog>[0]['initialCategory'], services = pendingServices().services) {
  act(() => render(<SettingsDialog initialCategory={category} onClose={onClose} services={services} />, root));
}

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => root.querySelector<T>(selector)!;
const row = (label: string) => $(`[data-setting="${label}"]`);

function type(input: HTMLInputElement, text: string) {
  act(() => {
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function press(target: EventTarget, key: string, init: KeyboardEventInit = {}) {
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
}

beforeEach(() => {
  settings.locale.set('en');
  root = document.createElement('div');
  document.body.appendChild(root);
  onClose = vi.fn();
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
  for (const setting of [settings.fontSize, settings.newDocumentMetadata, settings.shortcuts]) setting.remove();
});

describe('SettingsDialog', () => {
  test('the search box has the focus, narrows the categories and says when nothing matches', () => {
    open('general');
    const search = $<HTMLInputElement>('.settings-dialog__search');
    expect(document.activeElement).toBe(search);
    type(search, 'zoom');
    expect([...root.querySelectorAll<HTMLElement>('[data-category]')].map((b) => b.dataset.category)).toEqual(['editor', 'shortcuts']);
    expect($('.settings-dialog__page').dataset.page).toBe('editor');
    type(search, 'xylophone');
    expect(root.querySelectorAll('[data-category]')).toHaveLength(0);
    expect($('.settings-dialog__page').textContent).toBe(en('settings.noResults'));
    type(search, '');
    expect(root.querySelectorAll('[data-category]')).toHaveLength(8);
    expect($('.settings-dialog__page').dataset.page).toBe('general');
  });

  test('the font size ignores a value out of range and applies one within it', () => {
    open('editor');
    const field = row('settings.fontSize').querySelector<HTMLInputElement>('input')!;
    type(field, '50');
    expect(settings.fontSize.get()).toBe(15);
    type(field, '20');
    expect(settings.fontSize.get()).toBe(20);
  });

  test('turning metadata on enables the title and author fields and says so', () => {
    const shown = vi.spyOn(toasts, 'showSuccess');
    open('document');
    const fields = () => [row('settings.yamlTitle'), row('settings.yamlAuthor')].map((r) => r.querySelector<HTMLInputElement>('input')!);
    expect(fields().map((f) => f.disabled)).toEqual([true, true]);
    act(() => row('settings.yamlEnable').querySelector<HTMLElement>('[role="switch"]')!.click());
    expect(settings.newDocumentMetadata.get()).toBe(true);
    expect(fields().map((f) => f.disabled)).toEqual([false, false]);
    expect(shown).toHaveBeenLastCalledWith(en('toast.newDocumentMetadataOn'));
    type(fields()[0], 'Notes');
    expect(settings.metadataTitle.get()).toBe('Notes');
    settings.metadataTitle.remove();
  });

  test('Escape first ends a recording, then closes; a recorded key is stored', () => {
    open('shortcuts');
    const recorder = () => $('[data-action="save"] button');
    act(() => recorder().click());
    expect(recorder().textContent).toBe(en('settings.shortcutsRecording'));
    press(recorder(), 'Escape');
    expect(onClose).not.toHaveBeenCalled();
    expect(recorder().textContent).toBe('Ctrl+S');
    act(() => recorder().click());
    press(recorder(), 'k', { code: 'KeyK' });
    expect($('.settings-shortcuts__message').textContent).toBe(en('settings.shortcutsInvalid'));
    press(recorder(), 'k', { code: 'KeyK', ctrlKey: true, altKey: true });
    expect(shortcutStore.get().save).toBe('Mod+Alt+K');
    expect(recorder().textContent).toBe('Ctrl+Alt+K');
    press(recorder(), 'Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test('launch at login cannot be flipped until its state is known', async () => {
    const { services, answer } = pendingServices();
    open('general', services);
    const toggle = () => row('settings.launchAtLogin').querySelector<HTMLButtonElement>('[role="switch"]')!;
    expect(toggle().disabled).toBe(true);
    await act(async () => answer(false));
    expect(toggle().disabled).toBe(false);
    expect(toggle().getAttribute('aria-checked')).toBe('false');
    await act(async () => toggle().click());
    expect(services.setAutostart).toHaveBeenCalledWith(true);
  });
});
