/**
 * Path rules of the workspace: the separator a path uses, joining, the folder of a path,
 * whether a path lies inside a folder, moving paths from an old prefix to a new one, and the
 * path relative to a root. Equality is the tabs' path equality.
 */
import { pathsEqual } from '../documents/documentRecord';

/** A backslash for a path that contains one, else a slash. */
export function separatorOf(path: string): '/' | '\\' {
  return path.includes('\\') ? '\\' : '/';
}

/** `name` inside `folder`, with the folder's own separator. */
export function joinPath(folder: string, name: string): string {
  const sep = separatorOf(folder);
  return folder.endsWith(sep) ? folder + name : folder + sep + name;
}

/** The last segment of a path. */
export function baseName(path: string): string {
  const trimmed = path.length > 1 ? path.replace(/[\\/]+$/, '') : path;
  const at = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return at < 0 ? trimmed : trimmed.slice(at + 1);
}

/**
 * The folder of a path: up to its last separator. A root folder keeps its separator ("/",
 * "C:\"); any other loses the trailing one.
 */
export function folderOf(path: string): string {
  const at = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (at < 0) return '';
  const folder = path.slice(0, at);
  if (folder === '' || /^[A-Za-z]:$/.test(folder)) return path.slice(0, at + 1);
  return folder;
}

/** Whether `path` equals `folder` or starts with it followed by its separator. */
export function isInside(path: string, folder: string): boolean {
  if (pathsEqual(path, folder)) return true;
  const sep = separatorOf(folder);
  const prefix = folder.endsWith(sep) ? folder : folder + sep;
  return path.length > prefix.length && pathsEqual(path.slice(0, prefix.length), prefix);
}

/**
 * `path` moved from `oldPrefix` to `newPrefix`: the prefix itself becomes the new one; a
 * path below it keeps its rest; any other path stays.
 */
export function rebasePath(path: string, oldPrefix: string, newPrefix: string): string {
  if (pathsEqual(path, oldPrefix)) return newPrefix;
  const sep = separatorOf(oldPrefix);
  const prefix = oldPrefix + sep;
  if (path.length > prefix.length && pathsEqual(path.slice(0, prefix.length), prefix)) {
    return newPrefix + sep + path.slice(prefix.length);
  }
  return path;
}

/** The path relative to `root` with slashes; a path outside the root is answered whole. */
export function relativePath(root: string, path: string): string {
  if (pathsEqual(root, path)) return '';
  if (!isInside(path, root)) return path;
  const sep = separatorOf(root);
  const start = root.endsWith(sep) ? root.length : root.length + 1;
  return path.slice(start).replace(/\\/g, '/');
}

const DOCUMENT_NAME = /\.(?:md|markdown|txt)$/i;
const MARKDOWN_NAME = /\.(?:md|markdown)$/i;

/** A document the tree shows: .md, .markdown or .txt in any case. */
export function isDocumentName(name: string): boolean {
  return DOCUMENT_NAME.test(name);
}

/** A Markdown file: .md or .markdown in any case. */
export function isMarkdownName(name: string): boolean {
  return MARKDOWN_NAME.test(name);
}

/** The document asset folder, hidden from the tree. */
export function isAssetFolderName(name: string): boolean {
  return name.toLowerCase() === '.marlune-assets';
}
