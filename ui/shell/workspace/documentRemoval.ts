/**
 * Removing a document from disk. A Markdown or text document goes with the images only it
 * used from its asset folder: the asset-folder module joins here (`removeDocumentWithAssets`
 * is the one place that cleanup is called from); until then the document alone is removed.
 */
import { removePath } from '../host/commands';

/** Removes a document file and, once the asset folder module is wired, its orphaned assets. */
export async function removeDocumentWithAssets(path: string): Promise<void> {
  await removePath(path);
}
