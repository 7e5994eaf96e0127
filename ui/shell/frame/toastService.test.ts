import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { createToastService, listenForToastEvents, requestToast, TOAST_DURATION_MS, TOAST_EVENT } from './toastService';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('toast service', () => {
  test('a toast disappears after 4200 ms', () => {
    const service = createToastService();
    service.show('Saved', 'success');
    vi.advanceTimersByTime(TOAST_DURATION_MS - 1);
    expect(service.current()).toMatchObject({ message: 'Saved', kind: 'success' });
    vi.advanceTimersByTime(1);
    expect(service.current()).toBeNull();
  });

  test('a second toast within the duration replaces the first and is shown for the full duration', () => {
    const service = createToastService();
    service.show('first');
    vi.advanceTimersByTime(3000);
    service.show('second', 'error');
    expect(service.current()).toMatchObject({ message: 'second', kind: 'error' });
    vi.advanceTimersByTime(TOAST_DURATION_MS - 1);
    expect(service.current()?.message).toBe('second');
    vi.advanceTimersByTime(1);
    expect(service.current()).toBeNull();
  });

  test('kind defaults to info; showError shows a failure text; dismiss hides at once', () => {
    const service = createToastService();
    const seen: (string | null)[] = [];
    service.subscribe((toast) => seen.push(toast && `${toast.kind}:${toast.message}`));
    service.show('hello');
    service.showError(new Error('disk full'));
    service.showError('file_changed');
    service.dismiss();
    expect(seen).toEqual(['info:hello', 'error:disk full', 'error:file_changed', null]);
  });

  test.each([
    [{ message: 'from elsewhere', kind: 'success' }, 'success:from elsewhere'],
    [{ message: 'plain' }, 'info:plain'],
    [{ message: 'odd', kind: 'warning' }, 'info:odd'],
    [{ kind: 'error' }, null],
    [null, null],
  ])('the marlune:toast event %j', (detail, expected) => {
    const service = createToastService();
    const target = new EventTarget();
    const stop = listenForToastEvents(service, target);
    target.dispatchEvent(new CustomEvent(TOAST_EVENT, { detail }));
    const toast = service.current();
    expect(toast && `${toast.kind}:${toast.message}`).toBe(expected);
    stop();
    requestToast('after stop', 'info', target);
    expect(service.current()?.message ?? null).toBe(expected && detail!.message);
  });
});
