// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, expect, test, vi } from 'vitest';

import { useEnglishRoot } from '../testing/englishRoot';
import { UpdateControl } from './UpdateControl';
import type { UpdateController, UpdateState } from './updateController';

const currentRoot = useEnglishRoot();
let root: HTMLElement;
beforeEach(() => {
  root = currentRoot();
});

function controllerWith(state: UpdateState | null) {
  const listeners = new Set<() => void>();
  let current = state;
  const controller = {
    getState: () => current,
    subscribe: (listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    check: vi.fn(),
    install: vi.fn(async () => undefined),
  } as unknown as UpdateController;
  const set = (next: UpdateState | null) => {
    current = next;
    act(() => listeners.forEach((listener) => listener()));
  };
  return { controller, set };
}

const state = (phase: UpdateState['phase'], extra: Partial<UpdateState> = {}): UpdateState => ({ phase, percent: 0, downloaded: 0, total: 0, ...extra });

test.each([
  [null, null],
  [state('checking'), { label: 'Checking for updates…', enabled: false, detail: null, bar: null }],
  [state('available', { version: '2.1.0' }), { label: 'Update to v2.1.0', enabled: true, detail: null, bar: null }],
  [
    state('downloading', { version: '2.1.0', percent: 33, downloaded: 1048576, total: 3145728 }),
    { label: 'Downloading update… 33%', enabled: false, detail: '1 MB / 3 MB', bar: 'progress' },
  ],
  [state('downloading', { version: '2.1.0', downloaded: 5000 }), { label: 'Downloading update…', enabled: false, detail: null, bar: 'endless' }],
  [state('installing', { version: '2.1.0', percent: 100 }), { label: 'Installing update…', enabled: false, detail: null, bar: 'progress' }],
])('the control for %j', (given, expected) => {
  const { controller } = controllerWith(given);
  act(() => render(<UpdateControl controller={controller} />, root));
  const button = root.querySelector<HTMLButtonElement>('button.update-control');
  expect(root.querySelector('.update-slot')).not.toBeNull();
  if (!expected) {
    expect(button).toBeNull();
    return;
  }
  expect({
    label: button!.title,
    enabled: !button!.disabled,
    detail: root.querySelector('.update-control__detail')?.textContent ?? null,
    bar: root.querySelector('progress.update-control__bar') ? 'progress' : root.querySelector('.update-control__bar--endless') ? 'endless' : null,
  }).toEqual(expected);
  expect(button!.classList.contains(`update-control--${given!.phase}`)).toBe(true);
});

test('follows the controller and installs on click', () => {
  const { controller, set } = controllerWith(null);
  act(() => render(<UpdateControl controller={controller} />, root));
  expect(root.querySelector('button')).toBeNull();
  set(state('available', { version: '3.0.0' }));
  const button = root.querySelector<HTMLButtonElement>('button.update-control')!;
  expect(button.textContent).toContain('Update to v3.0.0');
  act(() => button.click());
  expect(controller.install).toHaveBeenCalled();
});
