// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({ shell: vi.fn(), hasHost: vi.fn(() => true) }));
vi.mock('./bridge', () => bridge);

type PlatformModule = typeof import('./platform');
let platform: PlatformModule;

beforeEach(async () => {
  vi.resetModules();
  bridge.shell.mockReset();
  bridge.hasHost.mockReturnValue(true);
  platform = await import('./platform');
});

describe('detectPlatform', () => {
  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'linux'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15', 'mac'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36', 'win'],
    ['MacIntel', 'mac'],
    ['Win32', 'win'],
    ['Linux x86_64', 'linux'],
    ['', 'linux'],
  ])('%s → %s', (text, expected) => {
    expect(platform.detectPlatform(text)).toBe(expected);
  });
});

describe('resolvePlatform', () => {
  it.each([
    ['macos', 'mac'],
    ['windows', 'win'],
    ['linux', 'linux'],
  ])('takes the shell\'s %s as %s, once', async (name, expected) => {
    bridge.shell.mockResolvedValue(name);
    await expect(platform.resolvePlatform()).resolves.toBe(expected);
    await platform.resolvePlatform();
    expect(bridge.shell).toHaveBeenCalledTimes(1);
    expect(bridge.shell).toHaveBeenCalledWith('platform');
    expect(platform.currentPlatform()).toBe(expected);
  });

  it.each([
    ['the shell fails', () => bridge.shell.mockRejectedValue('unknown service')],
    ['the shell names something else', () => bridge.shell.mockResolvedValue('haiku')],
    ['there is no shell', () => bridge.hasHost.mockReturnValue(false)],
  ])('falls back to the browser when %s', async (_case, arrange) => {
    arrange();
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue('MacIntel');
    await expect(platform.resolvePlatform()).resolves.toBe('mac');
  });
});

describe('applyPlatformClasses', () => {
  it('leaves exactly one platform class', () => {
    const root = document.createElement('html');
    root.classList.add('platform-mac', 'platform-win', 'other');
    platform.applyPlatformClasses(root, 'linux');
    expect([...root.classList].sort()).toEqual(['other', 'platform-linux']);
  });
});
