/**
 * Before an update installs and restarts the program: nothing unsaved may be lost. Documents
 * with a file (and the sample) are saved; untitled ones are saved too (asking where) unless the
 * session backup keeps them, which is then written. Anything left unsaved stops the update.
 */
import { documentActions, documentStore, session, startupSettled } from '../documents/documentShell';
import { settings } from '../settings/settingsTable';
import { waitForSettingsSaves } from '../settings/store';
import { toastNotices } from '../documents/notices';

/** Answers whether the program may leave now. */
export async function prepareToLeave(): Promise<boolean> {
  await startupSettled;
  await waitForSettingsSaves();
  const keptByBackup = settings.restoreLastFile.get();
  for (const doc of documentStore.getState().tabs) {
    const current = documentStore.find(doc.id);
    if (!current?.dirty) continue;
    if (!current.path && !current.sampleDocument && keptByBackup) continue;
    if (!(await documentActions.saveTab(doc.id))) return false;
    if (documentStore.find(doc.id)?.dirty) return false;
  }
  if (keptByBackup) {
    try {
      // Refuses when the backup is not running.
      await session.flushBeforeClose();
    } catch (failure) {
      toastNotices.error(failure);
      return false;
    }
  }
  return true;
}
