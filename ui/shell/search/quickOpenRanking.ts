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
  const name = fileNameOf(path).toLowerCase();
  if (name === wanted) return 100;
  if (name.startsWith(wanted)) return 80;
  if (name.includes(wanted)) return 60;
  if (path.toLowerCase().includes(wanted)) return 40;
  return 0;
}

/**
 * The rows for a query: with an empty query the first candidates in their order;
 * otherwise the candidates that score above 0, best first, equal scores in candidate order.
 */
export function rankCandidates(query: string, candidates: readonly string[], limit = QUICK_OPEN_LIMIT): string[] {
  if (query.trim() === '') return candidates.slice(0, limit);
  const scored: { path: string; score: number; index: number }[] = [];
  candidates.forEach((path, index) => {
    const score = quickOpenScore(query, path);
    if (score > 0) scored.push({ path, score, index });
  });
  scored.sort((a, b) => b.score - a.score || a.index - b.index);
  return scored.slice(0, limit).map((row) => row.path);
}
