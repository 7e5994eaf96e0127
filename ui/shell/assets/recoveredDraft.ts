/**
 * Saving a document restored from the session under a new path (its file is gone or has
 * changed): its pending images are written beside the new path under fresh names, the
 * images it refers to beside its old path are copied over, then the text is written.
 * A failure undoes what was written.
 */
import { DEFAULT_TEXT_ENCODING, type TextEncoding } from '../host/records';
import { absoluteAssetPath, ASSET_FOLDER, folderOf, lastSegment } from './assetPaths';
import { applyReplacements, type AssetOperations, type AssetReplacement, type CopiedAssets, type WrittenImage } from './assetOperations';
import { collectAssetReferences } from './assetReferences';
import type { PendingImageCopy } from './pendingImages';

/** The parts of a restored document the save reads. */
export interface RecoveredDraft {
  path: string | null;
  content: string;
  images?: PendingImageCopy[];
}

/** What the save changes in the record. */
export interface SavedDraft {
  path: string;
  content: string;
  diskContent: string;
  dirty: false;
  fileIdentity: string | null;
  encoding: TextEncoding;
  images: PendingImageCopy[];
  externalDocument: false;
  documentEditable: true;
}

/** The file commands the save uses. */
export interface DraftFileSystem {
  writeBinary(path: string, data: Uint8Array): Promise<void>;
  writeTextFile(path: string, content: string, encoding: TextEncoding): Promise<string | null>;
  removePath(path: string): Promise<void>;
}

function extensionOf(relPath: string): string {
  const name = lastSegment(relPath);
  const dot = name.lastIndexOf('.');
  return dot > 0 && dot < name.length - 1 ? name.slice(dot) : '.png';
}

export function createDraftSaving(fs: DraftFileSystem, assets: AssetOperations, identifier: () => string) {
  /** Writes `draft` to `newPath`; answers the record's new fields. */
  async function saveRecoveredDraft<T extends RecoveredDraft>(draft: T, newPath: string): Promise<T & SavedDraft> {
    const written: WrittenImage[] = [];
    let copied: CopiedAssets | null = null;
    try {
      const references = collectAssetReferences(draft.content);
      const replacements: AssetReplacement[] = [];
      for (const image of draft.images ?? []) {
        const oldName = lastSegment(image.relPath).toLowerCase();
        const sources = references.filter((reference) => reference.fileName.toLowerCase() === oldName);
        if (sources.length === 0) continue;
        const relPath = `${ASSET_FOLDER}/recovered-${identifier()}${extensionOf(image.relPath)}`;
        const path = absoluteAssetPath(newPath, relPath);
        await fs.writeBinary(path, image.bytes);
        written.push({ relPath, displayUrl: '', path });
        for (const { source } of sources) replacements.push({ source, replacement: relPath });
      }
      let text = applyReplacements(draft.content, replacements);
      if (draft.path) {
        copied = await assets.copyReferencedAssets(draft.path, folderOf(newPath), text);
        text = copied.text;
      }
      const fileIdentity = await fs.writeTextFile(newPath, text, DEFAULT_TEXT_ENCODING);
      return {
        ...draft,
        path: newPath,
        content: text,
        diskContent: text,
        dirty: false,
        fileIdentity,
        encoding: DEFAULT_TEXT_ENCODING,
        images: [],
        externalDocument: false,
        documentEditable: true,
      };
    } catch (failure) {
      await copied?.undo();
      await assets.removeWrittenImages(written);
      throw failure;
    }
  }

  return { saveRecoveredDraft };
}
