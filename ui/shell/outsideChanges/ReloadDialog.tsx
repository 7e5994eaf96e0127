/** "File Changed": the active tab's file changed on disk while it had unsaved edits. */
import { useEffect, useRef } from 'preact/hooks';

import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import { useObservable } from '../workspace/useObservable';
import { reloadDialogOpen } from './reloadDialogState';

export interface ReloadDialogProps {
  onKeep(): void;
  onReload(): void;
}

export function ReloadDialog({ onKeep, onReload }: ReloadDialogProps) {
  // The dialog can open while the user types: Enter must keep the edits, not throw them away.
  const keep = useRef<HTMLButtonElement>(null);
  useEffect(() => keep.current?.focus(), []);
  return (
    <Modal class="confirm-dialog reload-dialog" labelledBy="reload-dialog-title" onCancel={onKeep}>
      <h2 id="reload-dialog-title" class="modal__title">
        {t('reload.title')}
      </h2>
      <p class="modal__message">{t('reload.body')}</p>
      <div class="modal__buttons">
        <button type="button" class="button" data-choice="keep" ref={keep} onClick={onKeep}>
          {t('reload.keep')}
        </button>
        <button type="button" class="button button--primary" data-choice="reload" onClick={onReload}>
          {t('reload.confirm')}
        </button>
      </div>
    </Modal>
  );
}

/** Shows the reload dialog while it is open; Keep Current closes it, Reload runs `onReload`. */
export function ReloadDialogHost({ onReload }: { onReload(): void }) {
  const open = useObservable(reloadDialogOpen);
  if (!open) return null;
  return <ReloadDialog onKeep={() => reloadDialogOpen.set(false)} onReload={onReload} />;
}
