/**
 * Keeping the asset folder in step with its documents: pending images written on save,
 * referenced images copied when a document is saved into another folder, and images no
 * document refers to any more removed. Every multi-step operation either completes or
 * undoes what it wrote (ignoring failures of the undo) and passes the first failure on.
 */
import { mediaTypeForPath, sniffImageType } from '../../render/dataUrl';
import type { DirEntry } from '../host/records';
import {
  absoluteAssetPath,
  ASSET_FOLDER,
  assetFolderOf,
  assetReferenceOf,
  folderOf,
  isDocumentFileName,
  joinPath,
  lastSegment,
  sameAssetPath,
} from './assetPaths';
import { collectAssetReferences, referencedFileNames } from './assetReferences';
import type { PendingImageRegistry } from './pendingImages';

/** The file commands the operations use. */
export interface AssetFileSystem {
  listDir(path: string): Promise<DirEntry[]>;
  createDir(parentDir: string, name: string): Promise<void>;
  /** Copies into a folder under a free name; answers the copy's path. */
  copyFileToDir(src: string, destDir: string): Promise<string>;
  removePath(path: string): Promise<void>;
  /** Writes a new file (never over an existing one). */
  writeBinary(path: string, data: Uint8Array): Promise<void>;
  readTextFile(path: string): Promise<string>;
  readBinary(path: string): Promise<Uint8Array>;
}

/** An image written from the registry. */
export interface WrittenImage {
  relPath: string;
  displayUrl: string;
  path: string;
}

/** A source text and the text that replaces it. */
export interface AssetReplacement {
  source: string;
  replacement: string;
}

/** What copying referenced assets did. */
export interface CopiedAssets {
  text: string;
  replacements: AssetReplacement[];
  /** Removes the copies again (and the asset folder when it was created and is empty). */
  undo(): Promise<void>;
}

/** Runs an undo or clean-up step whose failure must not fail the operation it serves. */
export async function ignoringFailure(step: () => Promise<unknown>): Promise<void> {
  try {
    await step();
  } catch {
    // Undo and clean-up steps never fail the operation they serve.
  }
}

async function listOrEmpty(fs: AssetFileSystem, folder: string): Promise<DirEntry[]> {
  try {
    return await fs.listDir(folder);
  } catch {
    return [];
  }
}

/** Replaces every occurrence of each source, source by source. */
export function applyReplacements(text: string, replacements: readonly AssetReplacement[]): string {
  return replacements.reduce((current, { source, replacement }) => current.split(source).join(replacement), text);
}

export type AssetOperations = ReturnType<typeof createAssetOperations>;

export function createAssetOperations(fs: AssetFileSystem, registry: PendingImageRegistry) {
  async function removeWrittenImages(written: readonly WrittenImage[]): Promise<void> {
    for (const image of [...written].reverse()) await ignoringFailure(() => fs.removePath(image.path));
  }

  /**
   * Writes the owner's pending images that `text` still refers to into the asset folder
   * beside `target`. The ones it no longer refers to stay pending (not written) while the
   * tab is open: an undo may bring their reference back, and a later save writes them then.
   * On a failure the images written so far are removed and the failure is passed on.
   */
  async function writePendingImages(target: string, text: string, owner: string): Promise<WrittenImage[]> {
    if (registry.isEmpty()) return [];
    const referenced = referencedFileNames(text);
    const written: WrittenImage[] = [];
    try {
      for (const [relPath, entry] of registry.entriesOf(owner)) {
        if (!referenced.has(lastSegment(relPath).toLowerCase())) continue;
        const path = absoluteAssetPath(target, relPath);
        await fs.writeBinary(path, entry.bytes);
        written.push({ relPath, displayUrl: entry.displayUrl, path });
      }
    } catch (failure) {
      await removeWrittenImages(written);
      throw failure;
    }
    return written;
  }

  /** After the text was written: the written images leave the registry (unless replaced since). */
  function releaseWrittenImages(written: readonly WrittenImage[]): void {
    for (const image of written) {
      if (registry.get(image.relPath)?.displayUrl === image.displayUrl) registry.drop(image.relPath);
    }
  }

  /**
   * Copies the images `text` refers to from the asset folder beside `documentPath` into the
   * one in `targetFolder`, and rewrites the references to the copies' names.
   */
  async function copyReferencedAssets(documentPath: string, targetFolder: string, text: string): Promise<CopiedAssets> {
    const unchanged: CopiedAssets = { text, replacements: [], undo: async () => undefined };
    const references = collectAssetReferences(text);
    const sourceFolder = assetFolderOf(documentPath);
    const targetAssets = joinPath(targetFolder, ASSET_FOLDER);
    if (references.length === 0 || sameAssetPath(sourceFolder, targetAssets)) return unchanged;
    const sourceEntries = (await listOrEmpty(fs, sourceFolder)).filter((entry) => !entry.is_dir);
    if (sourceEntries.length === 0) return unchanged;

    let createdFolder = false;
    const copies: string[] = [];
    const undo = async () => {
      for (const copy of [...copies].reverse()) await ignoringFailure(() => fs.removePath(copy));
      if (createdFolder && (await listOrEmpty(fs, targetAssets)).length === 0) {
        await ignoringFailure(() => fs.removePath(targetAssets));
      }
    };
    const replacements: AssetReplacement[] = [];
    try {
      try {
        await fs.listDir(targetAssets);
      } catch {
        await fs.createDir(targetFolder, ASSET_FOLDER);
        createdFolder = true;
      }
      const copiedNames = new Map<string, string>();
      for (const reference of references) {
        const key = reference.fileName.toLowerCase();
        let copyName = copiedNames.get(key);
        if (copyName === undefined) {
          const file = sourceEntries.find((entry) => entry.name.toLowerCase() === key);
          if (!file) continue;
          const copy = await fs.copyFileToDir(file.path, targetAssets);
          copies.push(copy);
          copyName = lastSegment(copy);
          copiedNames.set(key, copyName);
        }
        replacements.push({ source: reference.source, replacement: assetReferenceOf(copyName) });
      }
    } catch (failure) {
      await undo();
      throw failure;
    }
    return { text: applyReplacements(text, replacements), replacements, undo };
  }

  /** Whether another document in the folder of `documentPath` refers to `fileName` (unreadable ones do). */
  async function referredElsewhere(documentPath: string, siblings: readonly DirEntry[], fileName: string): Promise<boolean> {
    for (const sibling of siblings) {
      if (sibling.is_dir || !isDocumentFileName(sibling.name) || sameAssetPath(sibling.path, documentPath)) continue;
      try {
        if (referencedFileNames(await fs.readTextFile(sibling.path)).has(fileName)) return true;
      } catch {
        return true;
      }
    }
    return false;
  }

  /**
   * Removes an orphaned image, keeping its bytes as a pending image of `owner` first, so an
   * undo that brings the reference back still shows it and the next save writes it again.
   * An image that cannot be read stays on disk.
   */
  async function removeKeepingBytes(file: DirEntry, owner: string): Promise<void> {
    let bytes: Uint8Array;
    try {
      bytes = await fs.readBinary(file.path);
      await fs.removePath(file.path);
    } catch {
      return;
    }
    const mime = mediaTypeForPath(file.name) ?? sniffImageType(bytes) ?? 'application/octet-stream';
    registry.register(`${ASSET_FOLDER}/${file.name}`, bytes, mime, owner);
  }

  /**
   * Removes the images the old text referred to and the new one does not, unless another
   * document beside it refers to them; removes the asset folder when that empties it. With
   * an `owner` (the open document saved), their bytes stay pending for it.
   */
  async function cleanUpOrphans(documentPath: string, oldText: string, newText: string, owner?: string): Promise<void> {
    const kept = referencedFileNames(newText);
    const candidates = [...referencedFileNames(oldText)].filter((name) => !kept.has(name));
    if (candidates.length === 0) return;
    const assets = assetFolderOf(documentPath);
    const entries = await listOrEmpty(fs, assets);
    if (entries.length === 0) return;
    const siblings = await listOrEmpty(fs, folderOf(documentPath));
    for (const name of candidates) {
      const file = entries.find((entry) => !entry.is_dir && entry.name.toLowerCase() === name);
      if (!file || (await referredElsewhere(documentPath, siblings, name))) continue;
      if (owner === undefined) await ignoringFailure(() => fs.removePath(file.path));
      else await removeKeepingBytes(file, owner);
    }
    // Listed again right before: the folder goes only while it is really empty.
    if ((await listOrEmpty(fs, assets)).length === 0 && (await folderExists(assets))) {
      await ignoringFailure(() => fs.removePath(assets));
    }
  }

  async function folderExists(folder: string): Promise<boolean> {
    try {
      await fs.listDir(folder);
      return true;
    } catch {
      return false;
    }
  }

  /** Removes a document and then the images only it referred to. */
  async function deleteDocumentWithOrphans(path: string): Promise<void> {
    let text = '';
    try {
      text = await fs.readTextFile(path);
    } catch {
      text = '';
    }
    await fs.removePath(path);
    if (text !== '') await ignoringFailure(() => cleanUpOrphans(path, text, ''));
  }

  return {
    writePendingImages,
    releaseWrittenImages,
    removeWrittenImages,
    copyReferencedAssets,
    cleanUpOrphans,
    deleteDocumentWithOrphans,
  };
}
