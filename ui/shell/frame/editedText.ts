/**
 * Where two versions of a text differ: the lengths of their common start and common end.
 * Compared a slice at a time with the engine's own string comparison (a block comparison of
 * memory), then narrowed by halves, so finding a keystroke in megabytes of text costs
 * far less than looking at each character in script.
 */

/** The length of the slices compared at once before narrowing. */
const SLICE = 1 << 16;

/**
 * The length of the longest run, up to `max`, over which two texts agree, where
 * `same(done, length)` tells whether they agree on the `length` code units after the first
 * `done` of the run: whole slices while they agree, then halves of the slice that differs.
 */
function agreeingRun(max: number, same: (done: number, length: number) => boolean): number {
  let done = 0;
  while (done < max) {
    const length = Math.min(SLICE, max - done);
    if (same(done, length)) {
      done += length;
      continue;
    }
    // The first difference lies within the `rest` code units after `done`.
    for (let rest = length; rest > 1; ) {
      const half = rest >> 1;
      if (same(done, half)) {
        done += half;
        rest -= half;
      } else {
        rest = half;
      }
    }
    return done;
  }
  return done;
}

/** The number of code units at the start of `a` and `b` that are the same. */
export function commonPrefixLength(a: string, b: string): number {
  return agreeingRun(Math.min(a.length, b.length), (done, length) => a.substr(done, length) === b.substr(done, length));
}

/** The number of code units at the end of `a` and `b` that are the same, at most `max`. */
export function commonSuffixLength(a: string, b: string, max = Math.min(a.length, b.length)): number {
  return agreeingRun(
    max,
    (done, length) => a.substr(a.length - done - length, length) === b.substr(b.length - done - length, length),
  );
}

/** The part of a text an edit replaced: `[from, beforeTo)` of the old text became `[from, afterTo)` of the new. */
export interface ChangedRange {
  from: number;
  beforeTo: number;
  afterTo: number;
}

/** The smallest range in which `before` and `after` differ. */
export function changedRange(before: string, after: string): ChangedRange {
  const from = commonPrefixLength(before, after);
  const suffix = commonSuffixLength(before, after, Math.min(before.length, after.length) - from);
  return { from, beforeTo: before.length - suffix, afterTo: after.length - suffix };
}
