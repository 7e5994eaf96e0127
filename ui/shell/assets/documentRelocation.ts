/**
 * Moving or copying a document file into another folder (the workspace tree's paste and
 * drop) with the images it refers to: the copy's references point at the copied images, a
 * failure puts back what was there, and images left without a document are removed.
 */
import type { TextEncoding } from '../host/records';
import { folderOf, lastSegment, sameAssetPath } from './assetPaths';
import { ignoringFailure, type AssetOperations, type CopiedAssets } from './assetOperations';

/** What to do when the target folder has a file of the same name. */
export type NameConflictPolicy = 'strict' | 'overwrite' | 'rename';

/** The document commands relocation uses. */
export interface RelocationFileSystem {
  readTextFile(path: string): Promise<{ content: string; encoding: TextEncoding }>;
  writeTextFile(path: string, content: string, encoding: TextEncoding): Promise<unknown>;
  /** Fails with `file_exists` when the name is taken. */
  copyFileToDirStrict(src: string, destDir: string): Promise<string>;
  copyFileToDirOverwrite(src: string, destDir: string): Promise<string>;
  /** Takes a free name when the name is taken. */
  copyFileToDir(src: string, destDir: string): Promise<string>;
  removePath(path: string): Promise<void>;
}

function sameFolder(a: string, b: string): boolean {
  const trimmed = (path: string) => (path.length > 1 ? path.replace(/[\\/]+$/, '') : path);
  return sameAssetPath(trimmed(a), trimmed(b));
}

/** Relocates documents with `fs`, their images with `assets`. */
export function createDocumentRelocation(fs: RelocationFileSystem, assets: AssetOperations) {
  function copyInto(source: string, targetFolder: string, policy: NameConflictPolicy): Promise<string> {
    if (policy === 'overwrite') return fs.copyFileToDirOverwrite(source, targetFolder);
    if (policy === 'rename') return fs.copyFileToDir(source, targetFolder);
    return fs.copyFileToDirStrict(source, targetFolder);
  }

  /**
   * Moves or copies the document at `source` into `targetFolder`; answers its new path (the
   * source path when nothing had to happen).
   */
  async function relocateDocument(
    source: string,
    targetFolder: string,
    operation: 'move' | 'copy',
    policy: NameConflictPolicy = 'strict',
  ): Promise<string> {
    const ownFolder = sameFolder(folderOf(source), targetFolder);
    if (ownFolder && (operation === 'move' || policy === 'overwrite')) return source;

    const original = await fs.readTextFile(source);
    let overwritten: { content: string; encoding: TextEncoding } | null = null;
    if (policy === 'overwrite') {
      try {
        overwritten = await fs.readTextFile(`${targetFolder.replace(/[\\/]+$/, '')}/${lastSegment(source)}`);
      } catch {
        overwritten = null;
      }
    }

    let newPath: string | null = null;
    let copied: CopiedAssets | null = null;
    let written = original.content;
    try {
      newPath = await copyInto(source, targetFolder, policy);
      copied = await assets.copyReferencedAssets(source, targetFolder, original.content);
      written = copied.text;
      await fs.writeTextFile(newPath, written, original.encoding);
      if (operation === 'move' && !sameAssetPath(newPath, source)) await fs.removePath(source);
    } catch (failure) {
      await copied?.undo();
      const made = newPath;
      if (made !== null && !sameAssetPath(made, source)) {
        const previous = overwritten;
        await ignoringFailure(() => (previous ? fs.writeTextFile(made, previous.content, previous.encoding) : fs.removePath(made)));
      }
      throw failure;
    }

    const previous = overwritten;
    if (previous) await ignoringFailure(() => assets.cleanUpOrphans(newPath!, previous.content, written));
    if (operation === 'move') await ignoringFailure(() => assets.cleanUpOrphans(source, original.content, ''));
    return newPath;
  }

  return { relocateDocument };
}
