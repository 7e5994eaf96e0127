/**
 * The question about unsaved text whose file cannot be used (moved, deleted, unreadable or
 * changed): Save As…, Don't save or Cancel. Questions still open when the window closes or
 * the shell goes away are answered Cancel.
 */
import { t } from '../../locales';
import { dialogs, type DialogService } from '../frame/dialogService';
import type { ConfirmOptions } from '../frame/ConfirmDialog';
import type { DraftChoice } from './restore';

export function createDraftQuestions(service: DialogService = dialogs) {
  const open = new Set<ConfirmOptions>();
  let dismissed = false;

  return {
    async ask(path: string): Promise<DraftChoice> {
      if (dismissed) return 'cancel';
      const options: ConfirmOptions = {
        message: t('session.unavailableDraft', { path }),
        confirmLabel: t('menu.saveAs'),
        alternativeLabel: t('tabs.discard'),
      };
      open.add(options);
      try {
        const choice = await service.ask(options);
        return choice === 'confirm' ? 'saveAs' : choice === 'alternative' ? 'discard' : 'cancel';
      } finally {
        open.delete(options);
      }
    },
    /** Answers Cancel to every open question, and to every later one. */
    dismissAll(): void {
      dismissed = true;
      for (const options of [...open]) service.withdraw(options);
    },
  };
}
