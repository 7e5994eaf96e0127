import { beforeAll, describe, expect, test, vi } from 'vitest';

import type { UpdateProgressEvent } from '../platformServices';
import { settingsStore } from '../settings/store';
import { createUpdateController, downloadPercent, readableBytes, type UpdateDeps } from './updateController';

beforeAll(() => settingsStore.write('marlune.locale', 'en'));

function setup(overrides: Partial<UpdateDeps> = {}) {
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  const deps: UpdateDeps = {
    supportsInAppUpdate: vi.fn(async () => true),
    check: vi.fn(async () => ({ version: '2.1.0' })),
    downloadAndInstall: vi.fn(async (onEvent: (event: UpdateProgressEvent) => void) => {
      onEvent({ event: 'Started', data: { contentLength: 3145728 } });
      onEvent({ event: 'Progress', data: { chunkLength: 1048576 } });
      onEvent({ event: 'Finished' });
    }),
    restart: vi.fn(async () => undefined),
    prepareToLeave: vi.fn(async () => true),
    notices,
    log: vi.fn(),
    ...overrides,
  };
  const controller = createUpdateController(deps);
  const phases: (string | null)[] = [];
  controller.subscribe(() => phases.push(controller.getState()?.phase ?? null));
  return { controller, deps, notices, phases };
}

describe('checking for updates', () => {
  test('a package that cannot update itself says so when asked, and shows no control', async () => {
    const s = setup({ supportsInAppUpdate: async () => false });
    await s.controller.check(true);
    expect(s.controller.getState()).toBeNull();
    expect(s.notices.info).toHaveBeenCalledWith('Update DEB and RPM installs with your package manager. In-app updates support Linux AppImage');
    expect(s.deps.check).not.toHaveBeenCalled();
  });

  test('an automatic check that finds an update shows the control without a notice', async () => {
    const s = setup();
    await s.controller.check(false);
    expect(s.controller.getState()).toMatchObject({ phase: 'available', version: '2.1.0' });
    expect(s.phases).toEqual(['available']);
    expect([...s.notices.info.mock.calls, ...s.notices.success.mock.calls, ...s.notices.error.mock.calls]).toEqual([]);
  });

  test('asking again after an update was found says it is ready without asking the updater', async () => {
    const s = setup();
    await s.controller.check(true);
    expect(s.phases).toEqual(['checking', 'available']);
    await s.controller.check(true);
    expect(s.deps.check).toHaveBeenCalledTimes(1);
    expect(s.notices.info).toHaveBeenLastCalledWith('Version v2.1.0 is ready. Use the update button at the top to install it');
  });

  test.each([
    ['no update', async (): Promise<null> => null, null, 'success'],
    ['a failure', async (): Promise<null> => Promise.reject(new Error('offline')), null, 'error'],
  ] as const)('%s leaves no control and tells an interactive check', async (_case, check, state, notice) => {
    const s = setup({ check });
    await s.controller.check(true);
    expect(s.controller.getState()).toBe(state);
    expect(s.notices[notice]).toHaveBeenCalledTimes(1);
  });

  test('an automatic check that fails only logs', async () => {
    const s = setup({ check: async () => Promise.reject(new Error('offline')) });
    await s.controller.check(false);
    expect(s.notices.error).not.toHaveBeenCalled();
    expect(s.deps.log).toHaveBeenCalledWith('Automatic update check failed');
  });

  test('a check while another runs is refused', async () => {
    let answer!: (value: null) => void;
    const s = setup({ check: vi.fn(() => new Promise<null>((resolve) => (answer = resolve))) });
    const first = s.controller.check(false);
    await vi.waitFor(() => expect(s.deps.check).toHaveBeenCalled());
    await s.controller.check(true);
    expect(s.notices.info).toHaveBeenCalledWith('An update is already in progress');
    answer(null);
    await first;
  });
});

describe('installing an update', () => {
  test('downloads with progress, says it installed, prepares to leave twice and restarts', async () => {
    const seen: string[] = [];
    const s = setup();
    await s.controller.check(false);
    s.controller.subscribe(() => {
      const state = s.controller.getState();
      if (state) seen.push(`${state.phase} ${state.percent} ${state.downloaded}/${state.total}`);
    });
    await s.controller.install();
    expect(seen).toEqual([
      'downloading 0 0/0',
      'downloading 0 0/3145728',
      'downloading 33 1048576/3145728',
      'installing 100 1048576/3145728',
      'installing 100 1048576/3145728',
    ]);
    expect(s.deps.prepareToLeave).toHaveBeenCalledTimes(2);
    expect(s.notices.success).toHaveBeenCalledWith('Update installed. Restarting…');
    expect(s.deps.restart).toHaveBeenCalled();
  });

  test('something left unsaved stops the install before anything is downloaded', async () => {
    const s = setup({ prepareToLeave: async () => false });
    await s.controller.check(false);
    await s.controller.install();
    expect(s.deps.downloadAndInstall).not.toHaveBeenCalled();
    expect(s.controller.getState()).toMatchObject({ phase: 'available', version: '2.1.0' });
  });

  test.each([
    ['a failed download offers the update again', async () => Promise.reject(new Error('bad signature')), { phase: 'available', version: '2.1.0' }],
  ])('%s', async (_case, downloadAndInstall, state) => {
    const s = setup({ downloadAndInstall });
    await s.controller.check(false);
    await s.controller.install();
    expect(s.controller.getState()).toMatchObject(state);
    expect(s.notices.error).toHaveBeenCalledTimes(1);
    expect(s.deps.restart).not.toHaveBeenCalled();
  });

  test('a failure after installing leaves no control', async () => {
    const s = setup({ restart: async () => Promise.reject(new Error('cannot restart')) });
    await s.controller.check(false);
    await s.controller.install();
    expect(s.controller.getState()).toBeNull();
    expect(s.notices.error).toHaveBeenCalledTimes(1);
  });

  test('without a found update the install runs an interactive check instead', async () => {
    const s = setup({ check: async () => null });
    await s.controller.install();
    expect(s.deps.downloadAndInstall).not.toHaveBeenCalled();
    expect(s.notices.success).toHaveBeenCalledWith('Marlune is up to date');
  });
});

describe('progress figures', () => {
  test.each([
    [0, 1048576, 3145728, 33],
    [40, 1048576, 3145728, 40],
    [10, 5000, 0, 10],
    [10, Number.NaN, 100, 10],
    [0, 200, 100, 100],
  ])('from %i%%, %i of %i bytes: %i%%', (previous, downloaded, total, expected) => {
    expect(downloadPercent(previous, downloaded, total)).toBe(expected);
  });

  test.each([
    [0, 'en', '0 B'],
    [1023, 'en', '1,023 B'],
    [1536, 'en', '1.5 KB'],
    [3145728, 'en', '3 MB'],
    [5 * 1024 ** 4, 'en', '5,120 GB'],
    [1536, 'zh', '1.5 KB'],
  ] as const)('%i bytes read %s: %s', (bytes, language, expected) => {
    expect(readableBytes(bytes, language)).toBe(expected);
  });
});
