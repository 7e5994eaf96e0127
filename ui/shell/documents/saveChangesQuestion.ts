/** The unsaved-changes question (Save, Don't save, Cancel) on the shell's confirmation dialog. */
import { t } from '../../locales';
import { dialogs, type DialogService } from '../frame/dialogService';
import type { SaveChoice } from './documentDeps';

export async function askSaveChanges(name: string, service: DialogService = dialogs): Promise<SaveChoice> {
  const choice = await service.ask({
    message: t('tabs.saveChanges', { name }),
    confirmLabel: t('menu.save'),
    alternativeLabel: t('tabs.discard'),
  });
  return choice === 'confirm' ? 'save' : choice === 'alternative' ? 'discard' : 'cancel';
}
