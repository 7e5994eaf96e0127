/**
 * The document asset folder wired to the host's file commands and the program's one
 * pending-image registry. `deleteDocumentWithOrphans` is what the sidebar's delete calls.
 */
import {
  copyFileToDir,
  copyFileToDirOverwrite,
  copyFileToDirStrict,
  createDir,
  listDir,
  readTextFile,
  readTextFileContent,
  removePath,
  writeBinary,
  writeTextFile,
} from '../host/commands';
import { localFileUrl } from '../platformServices';
import { createAssetOperations } from './assetOperations';
import { createDocumentRelocation } from './documentRelocation';
import { createDraftSaving } from './recoveredDraft';
import { pendingImages } from './pendingImages';

/** The bytes of a file, read through the web view's local-file URL (as the export reads images). */
async function readBinary(path: string): Promise<Uint8Array> {
  const response = await fetch(await localFileUrl(path));
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

export const assetOperations = createAssetOperations(
  { listDir, createDir, copyFileToDir, removePath, writeBinary, readTextFile: readTextFileContent, readBinary },
  pendingImages,
);

/** Deletes a document file, then the asset images no other document beside it refers to. */
export const deleteDocumentWithOrphans = assetOperations.deleteDocumentWithOrphans;

export { pendingImages };
export * from './assetPaths';
export * from './assetReferences';
export type { PendingImageCopy, PendingImageRegistry } from './pendingImages';
export type { AssetOperations, CopiedAssets, WrittenImage } from './assetOperations';

/** Moving and copying documents with their images (the workspace tree's paste and drop). */
export const documentRelocation = createDocumentRelocation(
  { readTextFile, writeTextFile, copyFileToDir, copyFileToDirStrict, copyFileToDirOverwrite, removePath },
  assetOperations,
);
export type { NameConflictPolicy } from './documentRelocation';

/** Saving a restored document under a new path with its images (session recovery). */
export const draftSaving = createDraftSaving({ writeBinary, writeTextFile, removePath }, assetOperations, () =>
  typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : `${Date.now()}`,
);
export type { RecoveredDraft, SavedDraft } from './recoveredDraft';
