#!/usr/bin/env bash
# Every benchmark, in one session of its own. Figures are medians and ratios to a
# baseline measured in the same run.
set -uo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
for b in "$build"/bench/*_bench "$build"/bench/*/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || echo "bench: $b failed"
done
for script in $(node -e 'const s=require("./package.json").scripts; console.log(Object.keys(s).filter(k=>k.startsWith("bench:")).join(" "))'); do
  echo "== npm run $script"
  npm run -s "$script" || echo "bench: $script failed"
done
echo "== start-up"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/startup/startup_bench.ts
echo "== launch with a document until the screen settles, and memory, beside a bare web view"
MARLUNE_BUILD="$build" bash scripts/with-session.sh npx vite-node bench/startup/launch_bench.ts
echo "== export conversion in the program (page freeze)"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/render/page_blocking_bench.ts
echo "== typing in a large document"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/editor/typing_bench.ts
echo "== Page Down held in a large document"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/editor/page_keys_bench.ts
echo "== switching the Markdown theme"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/render/theme_switch_bench.ts
echo "== quick open and workspace search over 5,000 notes, beside ripgrep"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/search/workspace_search_bench.ts
echo "== workspace tree: open, expand and filter 5,000 notes"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/workspace/tree_bench.ts
echo "== the settings dialog: opening and searching"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/render/settings_dialog_bench.ts
echo "== a text field in a plain web view: typed, and set by script with and without the focus"
bash scripts/with-session.sh /usr/bin/python3 bench/render/focused_field_floor.py
echo "== find and replace in a large document"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/editor/find_bench.ts
echo "== a formatting command and a find match shown, 10 MB against 10 KB"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/editor/editing_bench.ts
echo "== pasting a 1 MB web page as Markdown"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/editor/paste_bench.ts
echo "== typing while another program changes the workspace (10,000 file events)"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/workspace/outside_storm_bench.ts
echo "== diagram preview window: opening and memory"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/render/visual_preview_bench.ts
echo "== the AI dialog keeping up with a provider sending 2,000 deltas per second"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/ai/dialog_stream_bench.ts
echo "== session backup with a 10 MB document and a 5 MB pasted image (page freeze, host write)"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/session/backup_write_bench.ts
echo "== start-up with a session of 10 tabs"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/session/startup_session_bench.ts
echo "== crash soak: SIGKILL while typing, 50 restarts"
MARLUNE_BINARY="$build/marlune" bash scripts/with-session.sh npx vite-node bench/session/crash_soak_bench.ts
