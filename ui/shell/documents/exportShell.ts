/**
 * The export commands wired to the page: the active tab, the host's dialogs and writes,
 * and the export module, loaded on the first export only.
 */
import { createLocalImageReader } from '../../render/embedImages';
import { pendingImages } from '../assets';
import { exportPdf, writeFile } from '../host/commands';
import { localFileUrl } from '../platformServices';
import { resolveColorTheme } from '../settings/colorTheme';
import { currentLanguage } from '../settings/language';
import { settings } from '../settings/settingsTable';
import { isPlaceholder } from './documentRecord';
import { documentStore } from './documentShell';
import { createExportActions } from './exportActions';
import { exportProgress } from './exportProgress';
import { toastNotices } from './notices';
import { askSaveTarget } from './saveTarget';

export const exportActions = createExportActions({
  activeDocument() {
    const doc = documentStore.getActive();
    return isPlaceholder(doc) ? null : { content: doc.content, path: doc.path };
  },
  saveHtmlDialog: (proposal) => askSaveTarget('HTML', proposal),
  savePdfDialog: (proposal) => askSaveTarget('PDF', proposal),
  loadExportModule: () => import('../../render/export'),
  pendingImages: () => pendingImages.dataUrls(),
  readLocalImage: createLocalImageReader(localFileUrl),
  colorTheme: () => resolveColorTheme(settings.theme.get()),
  language: () => currentLanguage(),
  markdownTheme: () => settings.markdownTheme.get(),
  writeFile,
  exportPdf,
  notices: toastNotices,
  progress: exportProgress,
});
