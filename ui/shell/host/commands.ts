/**
 * Typed wrappers of the host's commands. The rest of the interface calls these and never
 * builds a command by hand. "Mapped" wrappers turn known error codes into localised
 * `HostError`s; the others pass the host's failure on unchanged for their callers.
 */
import { Channel, invoke } from '../bridge';
import { mapHostFailure, mapReadFailure } from './errors';
import { pendingWrites } from './pendingWrites';
import {
  DEFAULT_TEXT_ENCODING,
  copyEncoding,
  type AiDelta,
  type AiGenerateRequest,
  type AiModelsRequest,
  type DirEntry,
  type PreviewData,
  type RegexSearchMatch,
  type TextEncoding,
  type TextFileContent,
  type WorkspaceSearchHit,
  type WorkspaceSearchSummary,
} from './records';

export { getStartupFile } from './startupFile';
export { loadAppSettings, saveAppSettings } from './settingsCommands';

// Async, so that a missing bridge also arrives as a rejection.
async function call<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  return invoke<T>(command, args);
}

async function mapped<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(command, args);
  } catch (failure) {
    throw mapHostFailure(failure);
  }
}

// ---- Reading and writing text ----

/**
 * Reads and decodes a text file. A vanished file fails with `MissingFileError`; other
 * known codes with their localised `HostError`; anything else unchanged.
 */
export async function readTextFile(path: string): Promise<TextFileContent> {
  try {
    const result = await invoke<TextFileContent>('read_text_file', { path });
    return {
      content: result.content,
      encoding: copyEncoding(result.encoding),
      fileIdentity: result.fileIdentity ?? null,
    };
  } catch (failure) {
    throw mapReadFailure(failure);
  }
}

/** Only the text of a file, with the failures of `readTextFile`. */
export async function readTextFileContent(path: string): Promise<string> {
  return (await readTextFile(path)).content;
}

/** The `read_file` command: the decoded text alone, with the failures of `readTextFile`. */
export async function readFile(path: string): Promise<string> {
  try {
    return await invoke<string>('read_file', { path });
  } catch (failure) {
    throw mapReadFailure(failure);
  }
}

/**
 * Writes a text file safely in `encoding` (UTF-8 without byte order mark by default).
 * With `expectedContent`, the host refuses when the file's text differs from it. The write
 * is counted as pending until it settles. Answers the file's new identity.
 */
export function writeTextFile(
  path: string,
  content: string,
  encoding: TextEncoding = DEFAULT_TEXT_ENCODING,
  expectedContent?: string,
): Promise<string | null> {
  const args: Record<string, unknown> = { path, content, encoding: copyEncoding(encoding) };
  if (expectedContent !== undefined) args.expectedContent = expectedContent;
  return pendingWrites.track(path, content, () => mapped<string | null>('write_text_file', args));
}

/** Writes UTF-8 text safely (HTML export); counted as pending; raw failures. */
export function writeFile(path: string, content: string): Promise<void> {
  return pendingWrites.track(path, content, async () => {
    await call<null>('write_file', { path, content });
  });
}

/** Writes bytes to a new file; never overwrites (`file_exists`). */
export async function writeBinary(path: string, data: Uint8Array | readonly number[]): Promise<void> {
  await mapped<null>('write_binary', { path, data: Array.from(data) });
}

/** The current path of the file with `identity`, found near `path`, or null. */
export function findRenamedFile(path: string, identity: string): Promise<string | null> {
  return call<string | null>('find_renamed_file', { path, identity });
}

// ---- Folders and files ----

export function listDir(path: string): Promise<DirEntry[]> {
  return call<DirEntry[]>('list_dir', { path });
}

/** The entries of each folder in order (off the host's main loop); null for a folder that cannot be listed. */
export function listDirs(paths: readonly string[]): Promise<(DirEntry[] | null)[]> {
  return call<(DirEntry[] | null)[]>('list_dirs', { paths });
}

/** Whether `path` is a folder (false on any error). */
export function isDirectory(path: string): Promise<boolean> {
  return call<boolean>('is_directory', { path });
}

export async function createDir(parentDir: string, name: string): Promise<void> {
  await mapped<null>('create_dir', { parentDir, name });
}

export async function createFile(parentDir: string, name: string, content = ''): Promise<void> {
  await mapped<null>('create_file', { parentDir, name, content });
}

export async function renamePath(oldPath: string, newName: string): Promise<void> {
  await mapped<null>('rename_path', { oldPath, newName });
}

export async function removePath(path: string): Promise<void> {
  await call<null>('remove_path', { path });
}

/** Copies a file into a folder; the host picks a free name when the name is taken. */
export function copyFileToDir(src: string, destDir: string): Promise<string> {
  return mapped<string>('copy_file_to_dir', { src, destDir });
}

/** Copies a file into a folder; fails with `file_exists` when the name is taken. */
export function copyFileToDirStrict(src: string, destDir: string): Promise<string> {
  return mapped<string>('copy_file_to_dir_strict', { src, destDir });
}

/** Copies a file into a folder, replacing a file of the same name. */
export function copyFileToDirOverwrite(src: string, destDir: string): Promise<string> {
  return mapped<string>('copy_file_to_dir_overwrite', { src, destDir });
}

/** Moves a file into a folder; answers its new path. */
export function moveFileToDir(src: string, destDir: string): Promise<string> {
  return mapped<string>('move_file_to_dir', { src, destDir });
}

// ---- Search ----

/** Regular-expression search in one file's name (`filenameOnly`) or text. */
export function searchRegex(name: string, text: string, query: string, filenameOnly: boolean): Promise<RegexSearchMatch[]> {
  return call<RegexSearchMatch[]>('search_regex', { name, text, query, filenameOnly });
}

/** The Markdown files of the workspace folders (breadth first, each folder in turn), then the recent ones. */
export function workspaceCandidates(folders: readonly string[], recent: readonly string[]): Promise<string[]> {
  return call<string[]>('workspace_candidates', { folders: [...folders], recent: [...recent] });
}

/** What a workspace search looks for and where. */
export interface WorkspaceSearchRequest {
  folders: readonly string[];
  recent: readonly string[];
  /** Used as given (trimmed by the caller). */
  query: string;
  filenameOnly: boolean;
  useRegex: boolean;
}

/**
 * Searches the workspace's Markdown files; hits arrive in batches, in the files' order,
 * before the answer. A newer search of the page, or `cancelWorkspaceSearch`, makes this
 * one fail with "search_cancelled"; an expression the host refuses fails "invalid_regex".
 */
export function searchWorkspace(
  request: WorkspaceSearchRequest,
  onHits: (hits: WorkspaceSearchHit[]) => void,
): Promise<WorkspaceSearchSummary> {
  const onMessage = (message: { hits: WorkspaceSearchHit[] }) => onHits(message.hits);
  return call<WorkspaceSearchSummary>('search_workspace', {
    ...request,
    folders: [...request.folders],
    recent: [...request.recent],
    onHits: new Channel(onMessage),
  });
}

/** Stops the page's running workspace search, if any. */
export async function cancelWorkspaceSearch(): Promise<void> {
  await call<null>('cancel_workspace_search');
}

// ---- Watching ----

/** Replaces the watched files. */
export async function watchFile(paths: readonly string[]): Promise<void> {
  await call<null>('watch_file', { paths: [...paths] });
}

export async function unwatchFile(): Promise<void> {
  await call<null>('unwatch_file');
}

/** Replaces the watched workspace folders. */
export async function watchDirs(paths: readonly string[]): Promise<void> {
  await call<null>('watch_dirs', { paths: [...paths] });
}

export async function unwatchDir(): Promise<void> {
  await call<null>('unwatch_dir');
}

// ---- Session, system and export ----

export function loadSessionBackup(): Promise<unknown> {
  return call<unknown>('load_session_backup');
}

/** Stores the session snapshot; null clears the backup. */
export async function saveSessionBackup(snapshot: unknown): Promise<void> {
  await call<null>('save_session_backup', { snapshot });
}

export function supportsInAppUpdate(): Promise<boolean> {
  return call<boolean>('supports_in_app_update');
}

/** Makes the program the default Markdown application; "opened-settings" means the system settings opened instead. */
export function configureMarkdownDefaultApp(): Promise<string> {
  return call<string>('configure_markdown_default_app');
}

export async function exportPdf(path: string, html: string): Promise<void> {
  await mapped<null>('export_pdf', { path, html });
}

// ---- AI ----

export async function setAiApiKey(provider: string, apiKey: string): Promise<void> {
  await call<null>('set_ai_api_key', { provider, apiKey });
}

export function hasAiApiKey(provider: string): Promise<boolean> {
  return call<boolean>('has_ai_api_key', { provider });
}

export function listAiModels(request: AiModelsRequest): Promise<string[]> {
  return call<string[]>('list_ai_models', { request });
}

/**
 * Starts a generation; each piece of answer and reasoning arrives in order through
 * `onDelta`, and the promise settles with the whole answer after the last piece.
 */
export function generateAiText(
  requestId: string,
  request: AiGenerateRequest,
  onDelta: (delta: AiDelta) => void,
): Promise<string> {
  return call<string>('generate_ai_text', { requestId, onDelta: new Channel<AiDelta>(onDelta), request });
}

export async function cancelAiRequest(requestId: string): Promise<void> {
  await call<null>('cancel_ai_request', { requestId });
}

// ---- Visual preview windows ----

export async function openVisualPreview(data: PreviewData): Promise<void> {
  await call<null>('open_visual_preview', { data });
}

/** The data of the preview window that asks. */
export function getVisualPreview(): Promise<PreviewData> {
  return call<PreviewData>('get_visual_preview');
}
