/**
 * Relocating a document file into another folder (paste and drop), with a name-conflict
 * policy. A document that reads as text goes with the images it refers to (the asset-folder
 * module copies them and points the copy's references at them); any other file is copied or
 * moved as it is.
 */
import { documentRelocation } from '../assets';
import { copyFileToDir, copyFileToDirOverwrite, copyFileToDirStrict, readTextFileContent, removePath } from '../host/commands';
import { pathsEqual } from '../documents/documentRecord';
import type { RelocationMode, RelocationPolicy } from './treeActions';
import { folderOf } from './workspacePaths';

/** Copies or moves `src` into `destDir` with its images; answers the new path. A failed move leaves the source. */
export async function relocateDocument(src: string, destDir: string, mode: RelocationMode, policy: RelocationPolicy): Promise<string> {
  const readsAsText = await readTextFileContent(src).then(
    () => true,
    () => false,
  );
  if (readsAsText) return documentRelocation.relocateDocument(src, destDir, mode, policy);
  return relocateFile(src, destDir, mode, policy);
}

/** Copies or moves `src` into `destDir` byte for byte. */
async function relocateFile(src: string, destDir: string, mode: RelocationMode, policy: RelocationPolicy): Promise<string> {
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
