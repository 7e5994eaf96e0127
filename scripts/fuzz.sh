#!/usr/bin/env bash
# Runs every built fuzz target for the given number of seconds; a crash fails the run.
set -uo pipefail
build=$1 seconds=$2
status=0 ran=0
# The targets are built in the fuzz/ subfolder of the build.
for target in "$build"/*_fuzz "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  ran=$((ran + 1))
  corpus="$build/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  echo "== $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" "$corpus" 2>&1 | tail -n 12 || status=1
done
if ((ran == 0)); then
  echo "no fuzz target found in $build" >&2
  exit 1
fi
exit $status
