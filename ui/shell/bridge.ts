/**
 * The page's one way to the host: `invoke` calls a host command, `listen` subscribes to
 * host events, and a `Channel` passed as an argument receives a command's stream of
 * messages in order. The host injects `window.__marlune` before any page script runs.
 */

interface HostRuntime {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): () => void;
  shell(service: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __marlune?: HostRuntime;
  }
}

function runtime(): HostRuntime {
  const r = typeof window !== 'undefined' ? window.__marlune : undefined;
  if (!r) throw new Error('host bridge unavailable');
  return r;
}

/** Calls a host command; rejects with the host's error string. */
export function invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  return runtime().invoke(command, args) as Promise<T>;
}

/** Calls one of the shell's platform services ("app_version", "platform", ...). */
export function shell<T>(service: string, args?: Record<string, unknown>): Promise<T> {
  return runtime().shell(service, args) as Promise<T>;
}

/** Subscribes to a host event; the returned function ends the subscription. */
export function listen<T>(event: string, callback: (payload: T) => void): () => void {
  return runtime().listen(event, callback as (payload: unknown) => void);
}

/** A response channel: pass it as a command argument; messages arrive in order. */
export class Channel<T> {
  readonly __marluneChannel = true;
  onmessage?: (message: T) => void;
  constructor(onmessage?: (message: T) => void) {
    this.onmessage = onmessage;
  }
}

/** Whether the page runs inside the program (and not in a plain browser or a test). */
export function hasHost(): boolean {
  return typeof window !== 'undefined' && window.__marlune !== undefined;
}
