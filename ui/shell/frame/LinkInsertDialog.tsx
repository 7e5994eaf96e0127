/**
 * The link dialog: the link's text and URL. A URL without a scheme gets "https://" in front;
 * a blank URL keeps the dialog open.
 */
import { useEffect, useRef } from 'preact/hooks';

import type { LinkChoice } from '../../editor/formatting/insertions';
import { completeLinkUrl } from '../../editor/formatting/insertions';
import { t } from '../../locales';
import { confirmOnEnter, DialogButtons } from './DialogButtons';
import { Modal } from './Modal';

/** Props of `LinkInsertDialog`. */
export interface LinkInsertDialogProps {
  /** The selected text, offered as the link text. */
  defaultText: string;
  /** The answer, or null when cancelled. */
  onClose: (choice: LinkChoice | null) => void;
}

export function LinkInsertDialog({ defaultText, onClose }: LinkInsertDialogProps) {
  const textField = useRef<HTMLInputElement>(null);
  const urlField = useRef<HTMLInputElement>(null);
  useEffect(() => {
    (defaultText ? urlField : textField).current?.focus();
  }, []);
  const confirm = () => {
    const url = completeLinkUrl(urlField.current?.value ?? '');
    if (!url) return;
    onClose({ text: (textField.current?.value ?? '').trim() || url, url });
  };

  return (
    <Modal class="insert-dialog" labelledBy="link-dialog-title" onCancel={() => onClose(null)}>
      <h2 id="link-dialog-title" class="modal__title">
        {t('dialog.linkTitle')}
      </h2>
      <label class="insert-dialog__row">
        <span class="insert-dialog__label">{t('dialog.linkText')}</span>
        <input ref={textField} class="text-field" name="link-text" type="text" defaultValue={defaultText} />
      </label>
      <label class="insert-dialog__row">
        <span class="insert-dialog__label">{t('dialog.linkUrl')}</span>
        <input
          ref={urlField}
          class="text-field"
          name="link-url"
          type="url"
          defaultValue="https://"
          placeholder="https://"
          onKeyDown={confirmOnEnter(confirm)}
        />
      </label>
      <DialogButtons onCancel={() => onClose(null)} onConfirm={confirm} />
    </Modal>
  );
}
