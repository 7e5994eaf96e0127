/**
 * The common frame of every modal dialog: a dimmed backdrop whose click cancels, Escape
 * anywhere in the window cancelling the topmost open modal, and the keyboard kept inside
 * the dialogs while one is open.
 */
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';

// Open modals in opening order; only the last one answers Escape.
const openModals: object[] = [];

/** Whether any modal dialog built on `Modal` is shown. */
export function isAnyModalOpen(): boolean {
  return openModals.length > 0;
}

/** How many modal dialogs built on `Modal` are shown. */
export function openModalCount(): number {
  return openModals.length;
}

/** Props of `Modal`. */
export interface ModalProps {
  /** The dialog's cancel: a backdrop click and Escape call it. */
  onCancel: () => void;
  /** Extra classes of the dialog box. */
  class?: string;
  /** Id of the element that names the dialog. */
  labelledBy?: string;
  /**
   * Handles Escape itself instead of cancelling (a dialog with its own Escape rule).
   * Returning true means the key was used; the default is prevented either way.
   */
  onEscape?: (event: KeyboardEvent) => boolean | void;
  /** Shown at once, without the backdrop fading in. */
  instant?: boolean;
  children?: ComponentChildren;
}

/** A modal dialog box on its backdrop. */
export function Modal({ onCancel, class: className, labelledBy, onEscape, instant, children }: ModalProps) {
  // The latest handlers, so the window listener is installed once per opening.
  const handlers = useRef({ onCancel, onEscape });
  handlers.current = { onCancel, onEscape };
  const box = useRef<HTMLDivElement>(null);

  // Registered and removed with the dialog's own DOM: an effect would leave a closed dialog
  // counted until after the next paint, and the shortcuts pressed meanwhile would see a modal
  // that is no longer there (and be swallowed).
  useLayoutEffect(() => {
    const token = {};
    openModals.push(token);
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || openModals[openModals.length - 1] !== token) return;
      event.preventDefault();
      event.stopPropagation();
      const { onCancel: cancel, onEscape: escape } = handlers.current;
      if (escape) escape(event);
      else cancel();
    };
    // Something behind the dialogs taking the focus (an editor activated late, a timer) would
    // send the user's keys there; the topmost dialog takes it back. Focus moving into another
    // dialog is left alone, so a dialog opened over this one keeps its own.
    const focused = document.activeElement;
    let lastInside = focused instanceof HTMLElement && box.current?.contains(focused) ? focused : null;
    const onFocusIn = (event: FocusEvent) => {
      const target = event.target;
      if (!(target instanceof Element)) return;
      if (box.current?.contains(target)) lastInside = target as HTMLElement;
      if (target.closest('.modal-backdrop') || openModals[openModals.length - 1] !== token) return;
      const back = lastInside?.isConnected ? lastInside : box.current;
      back?.focus();
    };
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocusIn, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocusIn, true);
      openModals.splice(openModals.indexOf(token), 1);
    };
  }, []);

  return (
    <div
      class={instant ? 'modal-backdrop modal-backdrop--instant' : 'modal-backdrop'}
      onMouseDown={(event) => {
        // Only a press on the backdrop itself: presses inside the dialog target the box or below.
        if (event.target === event.currentTarget) handlers.current.onCancel();
      }}
    >
      <div
        ref={box}
        class={className ? `modal ${className}` : 'modal'}
        tabIndex={-1}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
      >
        {children}
      </div>
    </div>
  );
}
