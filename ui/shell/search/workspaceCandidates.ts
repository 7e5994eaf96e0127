/**
 * The page's candidate list of Markdown files, built by the host and cached; forgotten
 * whenever the workspace folders or the recent files change (and by the file tree's
 * refresh, through `forgetWorkspaceCandidates`).
 */
import { workspaceCandidates as listCandidates } from '../host/commands';
import { workspaceState } from '../workspace/workspaceState';
import { settings } from '../settings/settingsTable';
import { createCandidateCache } from './candidateCache';

export const workspaceCandidates = createCandidateCache(listCandidates);

export function forgetWorkspaceCandidates(): void {
  workspaceCandidates.forget();
}

/** Forgets the cached list whenever the folders, the recent files or the trees change; answers the function that stops. */
export function followWorkspaceChanges(): () => void {
  const stops = [settings.workspaceFolders, settings.recent, workspaceState.refreshCounter].map((source) =>
    source.subscribe(forgetWorkspaceCandidates),
  );
  return () => stops.forEach((stop) => stop());
}
