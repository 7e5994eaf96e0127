/** The toast area: shows the toast service's current toast above everything. */
import { useEffect, useState } from 'preact/hooks';

import { listenForToastEvents, toasts, type Toast, type ToastService } from './toastService';

/** Props of `ToastHost`. */
export interface ToastHostProps {
  /** The service to show; the page's own by default. */
  service?: ToastService;
}

/** Renders the shown toast and listens for `marlune:toast` window events while mounted. */
export function ToastHost({ service = toasts }: ToastHostProps) {
  const [toast, setToast] = useState<Toast | null>(service.current());
  useEffect(() => {
    setToast(service.current());
    const stopSubscription = service.subscribe(setToast);
    const stopEvents = listenForToastEvents(service);
    return () => {
      stopSubscription();
      stopEvents();
    };
  }, [service]);

  return (
    <div class="toast-area" role="status" aria-live="polite">
      {toast && (
        <div key={toast.id} class={`toast toast--${toast.kind}`}>
          {toast.message}
        </div>
      )}
    </div>
  );
}
