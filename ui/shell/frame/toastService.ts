/**
 * The toast service: one short notice at a time. A new toast replaces the shown one and
 * restarts the timer, so every toast is visible for the full duration. Any code in the page
 * can also ask for a toast with the window event `marlune:toast`.
 */
import { errorText } from '../host/errors';

/** The kinds of toast; each has its own colour. */
export type ToastKind = 'info' | 'success' | 'error';

/** The toast being shown. */
export interface Toast {
  message: string;
  kind: ToastKind;
  /** Grows with every `show`, so a replacing toast with the same text still restarts its entrance. */
  id: number;
}

/** How long a toast stays, in milliseconds. */
export const TOAST_DURATION_MS = 4200;

/** The window event through which any part of the page can ask for a toast. */
export const TOAST_EVENT = 'marlune:toast';

/** The detail of a `marlune:toast` event. */
export interface ToastEventDetail {
  message: string;
  kind?: ToastKind;
}

type ToastListener = (toast: Toast | null) => void;

export interface ToastService {
  /** Shows a toast, replacing any shown one. */
  show(message: string, kind?: ToastKind): void;
  showSuccess(message: string): void;
  /** Shows a failure as an error toast (a string as it is, an error's message). */
  showError(failure: unknown): void;
  dismiss(): void;
  /** The toast shown now, or null. */
  current(): Toast | null;
  /** Calls `listener` on every change; returns the function that stops it. */
  subscribe(listener: ToastListener): () => void;
}

const KINDS: readonly ToastKind[] = ['info', 'success', 'error'];

export function createToastService(durationMs: number = TOAST_DURATION_MS): ToastService {
  let shown: Toast | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let counter = 0;
  const listeners = new Set<ToastListener>();

  const publish = () => {
    for (const listener of [...listeners]) listener(shown);
  };

  const service: ToastService = {
    show(message, kind = 'info') {
      if (timer !== undefined) clearTimeout(timer);
      shown = { message, kind, id: ++counter };
      timer = setTimeout(() => service.dismiss(), durationMs);
      publish();
    },
    showSuccess(message) {
      service.show(message, 'success');
    },
    showError(failure) {
      service.show(errorText(failure), 'error');
    },
    dismiss() {
      if (timer !== undefined) clearTimeout(timer);
      timer = undefined;
      if (shown === null) return;
      shown = null;
      publish();
    },
    current: () => shown,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  return service;
}

/** The page's toast service. */
export const toasts: ToastService = createToastService();

/**
 * Routes `marlune:toast` events of `target` to `service`; an event without a text message
 * is ignored, an unknown kind reads as "info". Returns the function that stops it.
 */
export function listenForToastEvents(service: ToastService = toasts, target: EventTarget = window): () => void {
  const onEvent = (event: Event) => {
    const detail = (event as CustomEvent<Partial<ToastEventDetail> | null>).detail;
    if (!detail || typeof detail.message !== 'string') return;
    const kind = KINDS.includes(detail.kind as ToastKind) ? (detail.kind as ToastKind) : 'info';
    service.show(detail.message, kind);
  };
  target.addEventListener(TOAST_EVENT, onEvent);
  return () => target.removeEventListener(TOAST_EVENT, onEvent);
}

/** Asks for a toast from anywhere in the page, without importing the service. */
export function requestToast(message: string, kind: ToastKind = 'info', target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent<ToastEventDetail>(TOAST_EVENT, { detail: { message, kind } }));
}
