/**
 * Relocating a document file into another folder (paste and drop), with a name-conflict
 * policy. The document's referenced assets are the asset-folder module's to carry along;
 * it takes this function over when it lands.
 */
import { copyFileToDir, copyFileToDirOverwrite, copyFileToDirStrict, removePath } from '../host/commands';
import { pathsEqual } from '../documents/documentRecord';
import type { RelocationMode, RelocationPolicy } from './treeActions';
import { folderOf } from './workspacePaths';

/** Copies or moves `src` into `destDir`; answers the new path. A failed move leaves the source. */
export async function relocateDocument(src: string, destDir: string, mode: RelocationMode, policy: RelocationPolicy): Promise<string> {
  const sameFolder = pathsEqual(folderOf(src), destDir);
  if (sameFolder && (mode === 'move' || policy === 'overwrite')) return src;
  const copy = policy === 'overwrite' ? copyFileToDirOverwrite : policy === 'rename' ? copyFileToDir : copyFileToDirStrict;
  const target = await copy(src, destDir);
  if (mode === 'move' && !pathsEqual(target.toLowerCase(), src.toLowerCase())) {
    try {
      await removePath(src);
    } catch (failure) {
      // The source stays; the copy goes again so that nothing is doubled.
      if (policy !== 'overwrite') await removePath(target).catch(() => undefined);
      throw failure;
    }
  }
  return target;
}
