/** The question asked when a file of the same name is already in the target folder. */
import { useEffect, useRef } from 'preact/hooks';

import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import { conflictQuestion, type ConflictChoice } from './conflictQuestion';
import { useObservable } from './useObservable';

export interface FileConflictDialogProps {
  name: string;
  onChoose(choice: ConflictChoice): void;
}

export function FileConflictDialog({ name, onChoose }: FileConflictDialogProps) {
  const primary = useRef<HTMLButtonElement>(null);
  useEffect(() => primary.current?.focus(), []);
  return (
    <Modal class="confirm-dialog file-conflict-dialog" labelledBy="file-conflict-title" onCancel={() => onChoose('cancel')}>
      <h2 id="file-conflict-title" class="modal__title">
        {t('importConflict.title')}
      </h2>
      <p class="modal__message">{t('importConflict.body', { name })}</p>
      <div class="modal__buttons">
        <button type="button" class="button" data-choice="cancel" onClick={() => onChoose('cancel')}>
          {t('dialog.cancel')}
        </button>
        <button type="button" class="button button--secondary" data-choice="rename" onClick={() => onChoose('rename')}>
          {t('importConflict.rename')}
        </button>
        <button type="button" class="button button--primary" data-choice="overwrite" ref={primary} onClick={() => onChoose('overwrite')}>
          {t('importConflict.overwrite')}
        </button>
      </div>
    </Modal>
  );
}

/** Shows the pending name-conflict question. */
export function FileConflictHost() {
  const question = useObservable(conflictQuestion);
  if (!question) return null;
  return <FileConflictDialog key={question.name} name={question.name} onChoose={question.answer} />;
}
