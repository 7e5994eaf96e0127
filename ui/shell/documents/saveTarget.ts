/**
 * The save dialogs as the document flows use them: a proposal goes in, the path to write
 * comes out. When the user typed a name without an extension the dialog's is added; the
 * dialog's own question about replacing a file covered the name as typed, not the completed
 * one, so an existing file under the completed name is asked about here (Cancel gives null).
 */
import { t } from '../../locales';
import { dialogs } from '../frame/dialogService';
import { listDir } from '../host/commands';
import { saveFileDialog, type DialogFilter } from '../platformServices';
import { fileNameOf } from './documentRecord';
import { withDefaultExtension, type SaveExtension, type SaveProposal } from './savePaths';

/** The save dialogs' filters and the extension each adds. */
export const SAVE_FILTER_EXTENSIONS = {
  Markdown: 'md',
  HTML: 'html',
  PDF: 'pdf',
} as const satisfies Partial<Record<DialogFilter, SaveExtension>>;

export type SaveFilter = keyof typeof SAVE_FILTER_EXTENSIONS;

/** What asking for a target needs; tests replace it. */
export interface SaveTargetDeps {
  choose(filter: SaveFilter, proposal: SaveProposal): Promise<string | null>;
  /** Whether something exists at a path. */
  exists(path: string): Promise<boolean>;
  /** Asks whether to replace the existing file of that name. */
  confirmReplace(name: string): Promise<boolean>;
}

function folderOf(path: string): string {
  const at = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (at < 0) return '.';
  return at === 0 ? path.slice(0, 1) : path.slice(0, at);
}

/** Whether the folder of `path` lists its name (a folder that cannot be listed holds nothing). */
async function existsInFolder(path: string): Promise<boolean> {
  try {
    const name = fileNameOf(path);
    return (await listDir(folderOf(path))).some((entry) => entry.name === name);
  } catch {
    return false;
  }
}

const pageDeps: SaveTargetDeps = {
  choose: (filter, proposal) => saveFileDialog(filter, proposal),
  exists: existsInFolder,
  confirmReplace: (name) =>
    dialogs.confirm({
      title: t('importConflict.title'),
      message: t('confirm.replaceFile', { name }),
      confirmLabel: t('importConflict.overwrite'),
    }),
};

/** Asks for the path to save to with the filter's dialog; null when the user gave none. */
export async function askSaveTarget(
  filter: SaveFilter,
  proposal: SaveProposal,
  deps: SaveTargetDeps = pageDeps,
): Promise<string | null> {
  const chosen = await deps.choose(filter, proposal);
  if (!chosen) return null;
  const target = withDefaultExtension(chosen, SAVE_FILTER_EXTENSIONS[filter]);
  if (target === chosen) return chosen;
  if ((await deps.exists(target)) && !(await deps.confirmReplace(fileNameOf(target)))) return null;
  return target;
}
