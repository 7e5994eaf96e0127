/** The file the program was started with: asked from the host once per page. */
import { invoke } from '../bridge';

let startupFile: Promise<string | null> | undefined;

/** The startup file's path or null; every call after the first shares the first answer. */
export function getStartupFile(): Promise<string | null> {
  startupFile ??= (async () => invoke<string | null>('get_startup_file'))();
  return startupFile;
}
