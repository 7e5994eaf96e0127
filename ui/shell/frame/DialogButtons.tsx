/** The Cancel and OK buttons of a small dialog, and Enter in a field confirming it. */
import { t } from '../../locales';

/** Props of `DialogButtons`. */
export interface DialogButtonsProps {
  onCancel: () => void;
  onConfirm: () => void;
  /** OK shows disabled. */
  confirmDisabled?: boolean;
}

export function DialogButtons({ onCancel, onConfirm, confirmDisabled }: DialogButtonsProps) {
  return (
    <div class="modal__buttons">
      <button type="button" class="button" onClick={onCancel}>
        {t('dialog.cancel')}
      </button>
      <button type="button" class="button button--primary" disabled={confirmDisabled} onClick={onConfirm}>
        {t('dialog.confirm')}
      </button>
    </div>
  );
}

/** A field's key handler: Enter (outside a composition) runs `confirm`. */
export function confirmOnEnter(confirm: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    confirm();
  };
}
