#!/usr/bin/env bash
# Runs every built fuzz target for the given number of seconds; a crash fails the run.
set -uo pipefail
build=$1 seconds=$2
status=0
for target in "$build"/*_fuzz; do
  [ -x "$target" ] || continue
  corpus="$build/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  echo "== $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" "$corpus" 2>&1 | tail -n 12 || status=1
done
exit $status
