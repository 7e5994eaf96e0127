/**
 * An in-memory file system with the asset operations' file commands, behaving as the host
 * does: copies take a free name, new files never replace old ones, listing a missing
 * folder fails. Failures can be planted per command and path.
 */
import type { DirEntry } from '../../host/records';
import type { AssetFileSystem } from '../assetOperations';

export interface MemoryFileSystem extends AssetFileSystem {
  /** Files by absolute path (text or bytes); folders are the set below. */
  files: Map<string, string | Uint8Array>;
  folders: Set<string>;
  /** Makes the next calls of `command` on paths matching `path` fail with `message`. */
  failOn(command: keyof AssetFileSystem, path: string | RegExp, message?: string): void;
  /** Every call, as "command path". */
  calls: string[];
}

function parentOf(path: string): string {
  return path.slice(0, path.lastIndexOf('/')) || '/';
}

function nameOf(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** The host's free name: "name (1).ext", "name (2).ext", ... */
function freeName(taken: (name: string) => boolean, name: string): string {
  if (!taken(name)) return name;
  const dot = name.lastIndexOf('.');
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const ext = dot > 0 ? name.slice(dot) : '';
  for (let n = 1; ; n++) {
    const candidate = `${stem} (${n})${ext}`;
    if (!taken(candidate)) return candidate;
  }
}

export function memoryFileSystem(initial: Record<string, string | Uint8Array> = {}): MemoryFileSystem {
  const files = new Map<string, string | Uint8Array>();
  const folders = new Set<string>(['/']);
  const failures: Array<{ command: string; path: string | RegExp; message: string }> = [];
  const calls: string[] = [];

  const addFolders = (path: string) => {
    for (let folder = parentOf(path); !folders.has(folder); folder = parentOf(folder)) folders.add(folder);
  };
  for (const [path, content] of Object.entries(initial)) {
    addFolders(path);
    files.set(path, content);
  }

  const check = (command: string, path: string) => {
    calls.push(`${command} ${path}`);
    const failure = failures.find((f) => f.command === command && (typeof f.path === 'string' ? f.path === path : f.path.test(path)));
    if (failure) throw failure.message;
  };
  const exists = (path: string) => files.has(path) || folders.has(path);

  return {
    files,
    folders,
    calls,
    failOn(command, path, message = 'planted failure') {
      failures.push({ command, path, message });
    },
    async listDir(path) {
      check('listDir', path);
      if (!folders.has(path)) throw 'file_not_found';
      const entries: DirEntry[] = [];
      for (const folder of folders) if (folder !== path && parentOf(folder) === path) entries.push({ name: nameOf(folder), path: folder, is_dir: true });
      for (const file of files.keys()) if (parentOf(file) === path) entries.push({ name: nameOf(file), path: file, is_dir: false });
      return entries.sort((a, b) => a.name.localeCompare(b.name));
    },
    async createDir(parentDir, name) {
      const path = `${parentDir}/${name}`;
      check('createDir', path);
      if (exists(path)) throw 'file_exists';
      addFolders(path);
      folders.add(path);
    },
    async copyFileToDir(src, destDir) {
      check('copyFileToDir', src);
      const content = files.get(src);
      if (content === undefined) throw 'file_not_found';
      if (!folders.has(destDir)) throw 'parent_directory_missing';
      const name = freeName((candidate) => exists(`${destDir}/${candidate}`), nameOf(src));
      files.set(`${destDir}/${name}`, content);
      return `${destDir}/${name}`;
    },
    async removePath(path) {
      check('removePath', path);
      if (files.delete(path)) return;
      if (!folders.has(path)) throw 'file_not_found';
      for (const file of [...files.keys()]) if (file.startsWith(`${path}/`)) files.delete(file);
      for (const folder of [...folders]) if (folder === path || folder.startsWith(`${path}/`)) folders.delete(folder);
    },
    async writeBinary(path, data) {
      check('writeBinary', path);
      if (exists(path)) throw 'file_exists';
      addFolders(path);
      files.set(path, data);
    },
    async readTextFile(path) {
      check('readTextFile', path);
      const content = files.get(path);
      if (content === undefined) throw 'file_not_found';
      return typeof content === 'string' ? content : new TextDecoder().decode(content);
    },
    async readBinary(path) {
      check('readBinary', path);
      const content = files.get(path);
      if (content === undefined) throw 'file_not_found';
      return typeof content === 'string' ? new TextEncoder().encode(content) : content;
    },
  };
}
