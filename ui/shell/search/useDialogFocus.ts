/**
 * Keeps the keyboard in a search dialog: its input takes the focus when the dialog opens,
 * and takes it back whenever something outside every dialog (an editor activating behind
 * it on a later frame) takes it.
 */
import { useEffect, useRef } from 'preact/hooks';

export function useDialogFocus() {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    const onFocusIn = (event: FocusEvent) => {
      const target = event.target as Element | null;
      if (target && !target.closest?.('.modal')) input.current?.focus();
    };
    document.addEventListener('focusin', onFocusIn, true);
    return () => document.removeEventListener('focusin', onFocusIn, true);
  }, []);
  return input;
}
