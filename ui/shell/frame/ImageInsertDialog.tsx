/**
 * The image dialog: alternative text and path, with a Browse button that asks the shell for
 * an image file. OK stays disabled while the path is blank.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import type { ImageChoice } from '../../editor/formatting/insertions';
import { t } from '../../locales';
import { confirmOnEnter, DialogButtons } from './DialogButtons';
import { Modal } from './Modal';

/** Props of `ImageInsertDialog`. */
export interface ImageInsertDialogProps {
  /** The selected text, offered as the alternative text. */
  defaultAlt: string;
  defaultPath?: string;
  /** Asks for an image file; its path (relative to the document where possible) or null. */
  browse?: () => Promise<string | null>;
  /** The answer, or null when cancelled. */
  onClose: (choice: ImageChoice | null) => void;
}

export function ImageInsertDialog({ defaultAlt, defaultPath = '', browse, onClose }: ImageInsertDialogProps) {
  const altField = useRef<HTMLInputElement>(null);
  const [path, setPath] = useState(defaultPath);
  useEffect(() => altField.current?.focus(), []);
  const ready = path.trim() !== '';
  const confirm = () => {
    if (ready) onClose({ alt: altField.current?.value ?? '', path: path.trim() });
  };

  return (
    <Modal class="insert-dialog" labelledBy="image-dialog-title" onCancel={() => onClose(null)}>
      <h2 id="image-dialog-title" class="modal__title">
        {t('dialog.imageTitle')}
      </h2>
      <label class="insert-dialog__row">
        <span class="insert-dialog__label">{t('dialog.imageAlt')}</span>
        <input ref={altField} class="text-field" name="image-alt" type="text" defaultValue={defaultAlt} />
      </label>
      <label class="insert-dialog__row">
        <span class="insert-dialog__label">{t('dialog.imagePath')}</span>
        <input
          class="text-field"
          name="image-path"
          type="text"
          value={path}
          placeholder={t('dialog.imagePathPlaceholder')}
          onInput={(event) => setPath(event.currentTarget.value)}
          onKeyDown={confirmOnEnter(confirm)}
        />
        {browse && (
          <button
            type="button"
            class="button"
            onClick={() =>
              void browse().then((chosen) => {
                if (chosen) setPath(chosen);
              })
            }
          >
            {t('dialog.browse')}
          </button>
        )}
      </label>
      <DialogButtons onCancel={() => onClose(null)} onConfirm={confirm} confirmDisabled={!ready} />
    </Modal>
  );
}
