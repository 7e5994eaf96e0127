#!/usr/bin/env bash
# Every test: the host's GoogleTest programs, the interface's unit tests and the
# end-to-end tests against the real binary, each in a session of its own.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
status=0
echo "== host tests (ctest)"
bash scripts/with-session.sh ctest --test-dir "$build" --output-on-failure -j2 || status=1
echo "== interface type check"
npx tsc --noEmit -p . || status=1
echo "== interface unit tests (vitest)"
npx vitest run || status=1
echo "== end-to-end tests"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vitest run -c vitest.e2e.config.ts || status=1
exit $status
