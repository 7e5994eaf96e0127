import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => {
  const listeners = new Map<string, (payload: unknown) => unknown>();
  return {
    listeners,
    shell: vi.fn<(service: string, args?: Record<string, unknown>) => Promise<unknown>>(),
    listen: vi.fn((event: string, callback: (payload: unknown) => unknown) => {
      listeners.set(event, callback);
      return () => listeners.delete(event);
    }),
  };
});

vi.mock('./bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), shell: bridge.shell, listen: bridge.listen }));

import * as services from './platformServices';
import { translate, type LocaleKey } from '../locales/translate';
import { currentLanguage } from './settings/language';

beforeEach(() => {
  bridge.shell.mockReset();
  bridge.shell.mockResolvedValue(null);
  bridge.listeners.clear();
});

describe('file dialogs', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['open Markdown', () => services.openMarkdownDialog(), 'dialog_open_file', { filter: 'Markdown' }],
    ['pick image', () => services.pickImageDialog(), 'dialog_open_file', { filter: 'Image' }],
    ['pick stylesheet', () => services.pickStylesheetDialog(), 'dialog_open_file', { filter: 'CSS' }],
    ['save Markdown', () => services.saveFileDialog('Markdown', { defaultPath: '/home/u/a.md' }), 'dialog_save_file', { filter: 'Markdown', defaultPath: '/home/u/a.md' }],
    ['save untitled Markdown', () => services.saveFileDialog('Markdown'), 'dialog_save_file', { filter: 'Markdown' }],
    ['save HTML', () => services.saveFileDialog('HTML', { defaultPath: '/home/u/a.html' }), 'dialog_save_file', { filter: 'HTML', defaultPath: '/home/u/a.html' }],
    ['save PDF', () => services.saveFileDialog('PDF', { fileName: 'a.pdf' }), 'dialog_save_file', { filter: 'PDF', fileName: 'a.pdf' }],
  ])('%s asks with its filter and answers null when cancelled', async (_case, run, service, args) => {
    await expect(run()).resolves.toBeNull();
    expect(bridge.shell).toHaveBeenCalledWith(service, args);
  });

  it.each([
    [null, []],
    [[], []],
    ['/a', ['/a']],
    [['/a', '/b'], ['/a', '/b']],
  ])('folders answered as %j give %j', async (answer, folders) => {
    bridge.shell.mockResolvedValue(answer);
    await expect(services.openFoldersDialog()).resolves.toEqual(folders);
  });
});

describe('close requests', () => {
  const services_ = () => bridge.shell.mock.calls.map(([service, args]) => [service, args]);

  it('takes over closing and destroys the window unless the handler keeps it open', async () => {
    const stop = await services.onCloseRequested(() => undefined);
    expect(services_()).toEqual([['window_handle_close_requests', { enabled: true }]]);
    await bridge.listeners.get('shell:close-requested')!(null);
    expect(services_().map(([service]) => service)).toEqual(['window_handle_close_requests', 'window_destroy']);
    stop();
    expect(services_().at(-1)).toEqual(['window_handle_close_requests', { enabled: false }]);
    expect(bridge.listeners.has('shell:close-requested')).toBe(false);
  });

  it('lets the handler cancel, also after waiting', async () => {
    const stop = await services.onCloseRequested(async (request) => {
      await Promise.resolve();
      request.preventDefault();
    });
    await bridge.listeners.get('shell:close-requested')!(null);
    expect(services_().map(([service]) => service)).toEqual(['window_handle_close_requests']);
    stop();
  });
});

describe('clipboard image', () => {
  it('sends the pixels with their size', async () => {
    await services.writeClipboardImage(new Uint8Array([255, 0, 0, 255, 0, 255, 0, 128]), 2, 1);
    expect(bridge.shell).toHaveBeenCalledWith('clipboard_write_image', { width: 2, height: 1, rgba: '/wAA/wD/AIA=' });
  });

  it('refuses pixels that do not match the size', async () => {
    await expect(services.writeClipboardImage(new Uint8Array(7), 2, 1)).rejects.toThrow();
    expect(bridge.shell).not.toHaveBeenCalled();
  });
});

it('reads the clipboard image as PNG bytes, none as null', async () => {
  bridge.shell.mockResolvedValueOnce('iVBORw==');
  await expect(services.readClipboardImage()).resolves.toEqual(new Uint8Array([137, 80, 78, 71]));
  expect(bridge.shell).toHaveBeenCalledWith('clipboard_read_image');
  bridge.shell.mockResolvedValueOnce(null);
  await expect(services.readClipboardImage()).resolves.toBeNull();
});

it('reads an empty clipboard as empty text', async () => {
  await expect(services.readClipboardText()).resolves.toBe('');
});

describe('updater failures', () => {
  it.each<[string, () => Promise<unknown>, string, LocaleKey]>([
    ['a check', () => services.checkForUpdate(1000), 'update_manifest_invalid', 'update.manifestInvalid'],
    ['an install', () => services.downloadAndInstallUpdate(() => undefined), 'update_signature_invalid', 'update.signatureInvalid'],
    ['an install', () => services.downloadAndInstallUpdate(() => undefined), 'update_timed_out', 'update.timedOut'],
    ['an install', () => services.downloadAndInstallUpdate(() => undefined), 'update_download_incomplete', 'update.downloadIncomplete'],
  ])('%s failing with %s is explained in the interface language', async (_case, run, code, key) => {
    bridge.shell.mockRejectedValue(code);
    const failure = await run().then(() => null, (f: unknown) => f);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe(translate(currentLanguage(), key));
    expect((failure as Error).message).not.toContain('update_');
  });

  it('leaves a system failure as the host said it', async () => {
    bridge.shell.mockRejectedValue('cannot write the update: No space left on device (os error 28)');
    await expect(services.downloadAndInstallUpdate(() => undefined)).rejects.toBe('cannot write the update: No space left on device (os error 28)');
  });
});
