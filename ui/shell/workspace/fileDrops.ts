/**
 * Files and folders dropped onto the window. During the drag the element under the pointer
 * names the drop-target folder (its nearest enclosing `data-drop-folder`), which the tree
 * highlights. On the drop, folders join the workspace and the first document is copied into
 * the target folder (asking on a name conflict), or opened as an outside document when
 * there is no target.
 */
import { t } from '../../locales';
import type { FileDragEvent } from '../platformServices';
import { baseName, isDocumentName } from './workspacePaths';

export interface FileDropDeps {
  /** The folder carried by the element at page coordinates, or null. */
  folderAt(x: number, y: number): string | null;
  scaleFactor(): Promise<number>;
  setDropTarget(folder: string | null): void;
  isDirectory(path: string): Promise<boolean>;
  addFolders(paths: string[]): void;
  /** Copies into the folder asking about a taken name; null when nothing was copied. */
  copyAsking(src: string, destDir: string): Promise<{ path: string; renamed: boolean } | null>;
  refreshTrees(): void;
  openExternal(path: string): void;
  notices: { success(message: string): void; info(message: string): void; error(failure: unknown): void };
}

/** The nearest element at or above `element` that carries a drop folder, and its folder. */
export function dropFolderOf(element: Element | null): string | null {
  const holder = element?.closest<HTMLElement>('[data-drop-folder]');
  const folder = holder?.dataset.dropFolder;
  return folder ? folder : null;
}

export function createFileDropHandler(deps: FileDropDeps): (event: FileDragEvent) => Promise<void> {
  let lookups = 0;

  /** Looks up the target under the position; only the newest lookup sets it. */
  async function lookUp(position: { x: number; y: number }): Promise<string | null | undefined> {
    const mine = ++lookups;
    const scale = await deps.scaleFactor().catch(() => 1);
    if (mine !== lookups) return undefined;
    const folder = deps.folderAt(position.x / (scale || 1), position.y / (scale || 1));
    deps.setDropTarget(folder);
    return folder;
  }

  async function drop(paths: string[], position: { x: number; y: number }): Promise<void> {
    const target = (await lookUp(position)) ?? null;
    deps.setDropTarget(null);
    const folders: string[] = [];
    const files: string[] = [];
    for (const path of paths) {
      try {
        (await deps.isDirectory(path)) ? folders.push(path) : files.push(path);
      } catch (failure) {
        deps.notices.error(failure);
      }
    }
    if (folders.length > 0) deps.addFolders(folders);
    const document = files.find((path) => isDocumentName(path));
    if (!document) return;
    if (!target) {
      deps.openExternal(document);
      return;
    }
    const copied = await deps.copyAsking(document, target);
    if (!copied) return;
    deps.refreshTrees();
    if (baseName(copied.path) !== baseName(document)) deps.notices.info(t('toast.fileImportedRename'));
    else deps.notices.success(t('toast.fileImported'));
  }

  return async (event) => {
    if (event.type === 'leave') {
      lookups++;
      deps.setDropTarget(null);
    } else if (event.type === 'drop') {
      await drop(event.paths, event.position);
    } else {
      await lookUp(event.position);
    }
  };
}
