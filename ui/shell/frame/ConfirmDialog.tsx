/** The confirmation dialog: a message with Cancel, the confirming button and an optional alternative. */
import { useEffect, useRef } from 'preact/hooks';

import { t } from '../../locales';
import { Modal } from './Modal';

/** How a confirmation ended. */
export type ConfirmChoice = 'confirm' | 'alternative' | 'cancel';

/** What a confirmation asks. */
export interface ConfirmOptions {
  message: string;
  /** Default: "Confirm". */
  title?: string;
  /** The primary button's label; default "OK". */
  confirmLabel?: string;
  /** Default: "Cancel". */
  cancelLabel?: string;
  /** A secondary button shown first (for example "Don't save"); absent when not given. */
  alternativeLabel?: string;
}

/** Props of `ConfirmDialog`. */
export interface ConfirmDialogProps extends ConfirmOptions {
  onChoose: (choice: ConfirmChoice) => void;
}

export function ConfirmDialog(props: ConfirmDialogProps) {
  const { onChoose } = props;
  const primary = useRef<HTMLButtonElement>(null);
  // The confirming button takes the focus, so Enter confirms.
  useEffect(() => primary.current?.focus(), []);
  return (
    <Modal class="confirm-dialog" labelledBy="confirm-dialog-title" onCancel={() => onChoose('cancel')}>
      <h2 id="confirm-dialog-title" class="modal__title">
        {props.title ?? t('dialog.confirmTitle')}
      </h2>
      <p class="modal__message">{props.message}</p>
      <div class="modal__buttons">
        {props.alternativeLabel !== undefined && (
          <button type="button" class="button button--secondary" data-choice="alternative" onClick={() => onChoose('alternative')}>
            {props.alternativeLabel}
          </button>
        )}
        <button type="button" class="button" data-choice="cancel" onClick={() => onChoose('cancel')}>
          {props.cancelLabel ?? t('dialog.cancel')}
        </button>
        <button type="button" class="button button--primary" data-choice="confirm" ref={primary} onClick={() => onChoose('confirm')}>
          {props.confirmLabel ?? t('dialog.confirm')}
        </button>
      </div>
    </Modal>
  );
}
