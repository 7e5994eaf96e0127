/** The reload dialog's primary button: the active tab takes its file's text from the disk. */
import { t } from '../../locales';
import type { Notices } from '../documents/documentDeps';
import { pathsEqual } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import type { TextFileContent } from '../host/records';

export interface ReloadDeps {
  store: DocumentStore;
  readTextFile(path: string): Promise<TextFileContent>;
  closeDialog(): void;
  notices: Pick<Notices, 'success' | 'error'>;
}

/**
 * Reads the active tab's file and, while the tab still has that path, loads the text into
 * it and closes the dialog. A failure is shown and the dialog stays.
 */
export async function reloadActiveTab(deps: ReloadDeps): Promise<void> {
  const { id, path } = deps.store.getActive();
  if (!path) {
    deps.closeDialog();
    return;
  }
  let file: TextFileContent;
  try {
    file = await deps.readTextFile(path);
  } catch (failure) {
    deps.notices.error(failure);
    return;
  }
  if (!pathsEqual(deps.store.find(id)?.path, path)) return;
  deps.store.loadFromDisk(id, path, file.content, file.encoding, file.fileIdentity);
  deps.closeDialog();
  deps.notices.success(t('toast.reloaded'));
}
