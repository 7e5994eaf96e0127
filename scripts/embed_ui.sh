#!/usr/bin/env bash
# Turns the built interface (ui/dist) into compressed GResource C source.
# Usage: embed_ui.sh DIST XML_OUT C_OUT GLIB_COMPILE_RESOURCES
set -euo pipefail
dist=$1 xml=$2 out=$3 compiler=$4
if [ ! -f "$dist/index.html" ]; then
  echo "embed_ui: $dist/index.html is missing; build the interface first (npm run build)" >&2
  exit 1
fi
tmp_xml=$(mktemp) tmp_c=$(mktemp --suffix=.c)
trap 'rm -f "$tmp_xml" "$tmp_c"' EXIT
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<gresources><gresource prefix="/com/marlune/desktop/ui">'
  (cd "$dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while read -r f; do
    case "$f" in
      *.png|*.jpg|*.jpeg|*.gif|*.webp|*.woff2|*.woff) echo "  <file>$f</file>" ;;
      *) echo "  <file compressed=\"true\">$f</file>" ;;
    esac
  done
  echo '</gresource></gresources>'
} > "$tmp_xml"
"$compiler" --target="$tmp_c" --generate-source --c-name marlune_ui --sourcedir="$dist" "$tmp_xml"
cmp -s "$tmp_xml" "$xml" 2>/dev/null || cp "$tmp_xml" "$xml"
cmp -s "$tmp_c" "$out" 2>/dev/null || cp "$tmp_c" "$out"
