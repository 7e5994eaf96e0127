/**
 * The platform the interface runs on, as the shell reports it, and the root classes that
 * the styles switch on: exactly one of platform-mac, platform-win and platform-linux.
 */
import { hasHost, shell } from './bridge';

export type Platform = 'mac' | 'win' | 'linux';

const PLATFORM_CLASSES = ['platform-mac', 'platform-win', 'platform-linux'] as const;

/** The platform a browser platform or user-agent string names ("mac", then "win", in any case). */
export function detectPlatform(text: string = browserPlatformText()): Platform {
  const lower = text.toLowerCase();
  if (lower.includes('mac')) return 'mac';
  if (lower.includes('win')) return 'win';
  return 'linux';
}

function browserPlatformText(): string {
  if (typeof navigator === 'undefined') return '';
  return navigator.platform || navigator.userAgent || '';
}

/** The platform of a name the shell reports ("macos", "windows", "linux"), or undefined. */
export function platformFromShellName(name: unknown): Platform | undefined {
  if (name === 'macos') return 'mac';
  if (name === 'windows') return 'win';
  if (name === 'linux') return 'linux';
  return undefined;
}

let resolved: Platform | undefined;
let resolving: Promise<Platform> | undefined;

/** Asks the shell once; without a usable answer, the browser's strings decide. */
export function resolvePlatform(): Promise<Platform> {
  resolving ??= (async () => {
    let platform: Platform | undefined;
    if (hasHost()) {
      try {
        platform = platformFromShellName(await shell<string>('platform'));
      } catch {
        // Fall back to the browser's own strings.
      }
    }
    resolved = platform ?? detectPlatform();
    return resolved;
  })();
  return resolving;
}

/** The platform as far as known now: the shell's answer once it came, else the browser's guess. */
export function currentPlatform(): Platform {
  return resolved ?? detectPlatform();
}

/** Whether the interface follows macOS conventions (modifier keys, title-bar sizes). */
export function isMac(): boolean {
  return currentPlatform() === 'mac';
}

/** Gives the root element exactly one platform class. */
export function applyPlatformClasses(
  root: HTMLElement = document.documentElement,
  platform: Platform = currentPlatform(),
): void {
  root.classList.remove(...PLATFORM_CLASSES);
  root.classList.add(`platform-${platform}`);
}
