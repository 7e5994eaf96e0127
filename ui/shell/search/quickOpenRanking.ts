/**
 * Quick open's ranking: a score per path for the typed query, and the rows the dialog
 * lists for it.
 */

/** How many rows quick open lists at most. */
export const QUICK_OPEN_LIMIT = 40;

/** The last segment of a path. */
export function fileNameOf(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** The path's segments without the last, joined by "/". */
export function folderOf(path: string): string {
  return path.split('/').slice(0, -1).join('/');
}

/**
 * How well `path` answers `query`, both compared in lower case with the query trimmed:
 * 1 for an empty query; 100 when the file name equals it, 80 when the name starts with it,
 * 60 when the name contains it, 40 when the whole path does; otherwise 0.
 */
export function quickOpenScore(query: string, path: string): number {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return 1;
  return preparedScore(wanted, fileNameOf(path).toLowerCase(), path.toLowerCase());
}

/** Candidates with their lower-cased names and paths, made once per list rather than per keystroke. */
export interface PreparedCandidates {
  paths: readonly string[];
  names: readonly string[];
  lowerPaths: readonly string[];
}

export function prepareCandidates(paths: readonly string[]): PreparedCandidates {
  return {
    paths,
    names: paths.map((path) => fileNameOf(path).toLowerCase()),
    lowerPaths: paths.map((path) => path.toLowerCase()),
  };
}

function preparedScore(wanted: string, name: string, lowerPath: string): number {
  if (name === wanted) return 100;
  if (name.startsWith(wanted)) return 80;
  if (name.includes(wanted)) return 60;
  if (lowerPath.includes(wanted)) return 40;
  return 0;
}

/**
 * The rows for a query: with an empty query the first candidates in their order;
 * otherwise the candidates that score above 0, best first, equal scores in candidate order.
 */
export function rankCandidates(
  query: string,
  candidates: readonly string[] | PreparedCandidates,
  limit = QUICK_OPEN_LIMIT,
): string[] {
  const prepared = Array.isArray(candidates) ? prepareCandidates(candidates) : (candidates as PreparedCandidates);
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return prepared.paths.slice(0, limit);
  // One bucket per score keeps candidate order within a score without sorting.
  const buckets = new Map<number, string[]>([[100, []], [80, []], [60, []], [40, []]]);
  for (let i = 0; i < prepared.paths.length; i++) {
    const score = preparedScore(wanted, prepared.names[i], prepared.lowerPaths[i]);
    if (score > 0) buckets.get(score)!.push(prepared.paths[i]);
  }
  return [...buckets.values()].flat().slice(0, limit);
}
