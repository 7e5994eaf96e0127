/** The platform classes on the root element: platform-mac, platform-win or platform-linux. */
export type Platform = 'mac' | 'win' | 'linux';

export function detectPlatform(userAgent: string = navigator.userAgent): Platform {
  if (/Mac|iPhone|iPad/i.test(userAgent)) return 'mac';
  if (/Windows/i.test(userAgent)) return 'win';
  return 'linux';
}

export function applyPlatformClasses(root: HTMLElement = document.documentElement): void {
  const platform = detectPlatform();
  root.classList.remove('platform-mac', 'platform-win', 'platform-linux');
  root.classList.add(`platform-${platform}`);
}
