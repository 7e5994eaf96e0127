/**
 * Removing a document from disk: a Markdown or text document goes with the images only it used
 * from its asset folder (`removeDocumentWithAssets` is the one place that cleanup is called from).
 */
import { deleteDocumentWithOrphans } from '../assets';

/** Removes a document file and the images of its asset folder that no other document refers to. */
export async function removeDocumentWithAssets(path: string): Promise<void> {
  await deleteDocumentWithOrphans(path);
}
