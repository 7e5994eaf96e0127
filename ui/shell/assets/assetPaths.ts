/**
 * The names and paths of the document asset folder: the hidden folder beside a document
 * that holds its pasted and dropped images, referred to as `.marlune-assets/<name>`.
 */

/** The asset folder's name (recognised without regard to case). */
export const ASSET_FOLDER = '.marlune-assets';

/** Whether `name` is the asset folder's name, in any case. */
export function isAssetFolderName(name: string): boolean {
  return name.toLowerCase() === ASSET_FOLDER;
}

/**
 * Joins a folder and a name: with a backslash when the folder path holds one, else with a
 * slash; trailing separators of the folder are dropped first.
 */
export function joinPath(folder: string, name: string): string {
  const separator = folder.includes('\\') ? '\\' : '/';
  const trimmed = folder.replace(/[\\/]+$/, '');
  return `${trimmed}${separator}${name}`;
}

/** The folder of a path: the path without its last segment, segments joined by "/". */
export function folderOf(path: string): string {
  const segments = path.split(/[\\/]/);
  segments.pop();
  const folder = segments.join('/');
  return folder === '' && /^[\\/]/.test(path) ? '/' : folder;
}

/** The last segment of a path. */
export function lastSegment(path: string): string {
  const segments = path.split(/[\\/]/);
  return segments[segments.length - 1] ?? '';
}

/** Whether two paths are the same, backslashes read as slashes and case ignored. */
export function sameAssetPath(a: string, b: string): boolean {
  const normal = (path: string) => path.replace(/\\/g, '/').toLowerCase();
  return normal(a) === normal(b);
}

/** The asset folder beside the document at `documentPath`. */
export function assetFolderOf(documentPath: string): string {
  return joinPath(folderOf(documentPath), ASSET_FOLDER);
}

/** The reference text of an asset file: the folder, a slash and the name as a URI component. */
export function assetReferenceOf(fileName: string): string {
  const encoded = encodeURIComponent(fileName).replace(/\(/g, '%28').replace(/\)/g, '%29');
  return `${ASSET_FOLDER}/${encoded}`;
}

/** The absolute path of an asset's relative path beside `documentPath`, with slashes only. */
export function absoluteAssetPath(documentPath: string, relPath: string): string {
  return `${folderOf(documentPath)}/${relPath}`.replace(/\\/g, '/');
}

/** Whether a file name is a document a reference may live in (.md, .markdown, .txt). */
export function isDocumentFileName(name: string): boolean {
  return /\.(md|markdown|txt)$/i.test(name);
}
