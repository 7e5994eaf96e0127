import { describe, expect, test, vi } from 'vitest';

import { createToastService } from '../frame/toastService';
import { announceMode, toggleFullscreen } from './viewActions';

describe('view actions', () => {
  test.each([true, false])('full screen %s is switched to the opposite', async (now) => {
    const setFullscreen = vi.fn(async () => undefined);
    await toggleFullscreen({ isFullscreen: async () => now, setFullscreen });
    expect(setFullscreen).toHaveBeenCalledWith(!now);
  });

  test.each([
    ['focus', true, '专注模式已开启，按 F8 退出'],
    ['typewriter', true, '打字机模式已开启，按 F9 退出'],
    ['focus', false, null],
  ] as const)('%s mode switched %s shows %s', (mode, on, expected) => {
    const service = createToastService();
    announceMode(mode, on, service);
    expect(service.current()?.message ?? null).toBe(expected);
    service.dismiss();
  });
});
