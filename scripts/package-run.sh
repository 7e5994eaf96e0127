#!/usr/bin/env bash
# Builds the self-contained package: package-run.sh BUILD_DIR OUT_DIR. One executable file,
# a shell script followed by a compressed archive of the program. It is not an AppImage (no
# bundled libraries, no FUSE mount): it runs on the same system libraries as the Debian
# package. Started, it unpacks the program once per package content into the user's cache
# and runs it with APPIMAGE naming the package file itself, which is what makes the program
# offer in-app updates and what the updater replaces.
set -euo pipefail

build=${1:?build folder}
out=${2:?output folder}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(marlune VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

install -D -m 0755 "$build/marlune" "$stage/payload/marlune"
strip --strip-unneeded "$stage/payload/marlune"
tar -C "$stage/payload" -cJf "$stage/payload.tar.xz" marlune

package="$out/Marlune-$version-$(uname -m).run"
mkdir -p "$out"
cat > "$stage/package" <<'HEADER'
#!/bin/sh
# Marlune, self-contained: this script carries the program as an archive after its last line.
set -eu
self=$(readlink -f "$0")
id=$(sha256sum "$self" | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/marlune/package-$id"
if [ ! -x "$cache/marlune" ]; then
  mkdir -p "$(dirname "$cache")"
  unpacked=$(mktemp -d "$cache.XXXXXX")
  start=$(grep -an '^__ARCHIVE_BELOW__$' "$self" | head -n 1 | cut -d: -f1)
  tail -n +"$((start + 1))" "$self" | tar -xJ -C "$unpacked"
  mv -T "$unpacked" "$cache" 2>/dev/null || rm -rf "$unpacked"   # another start was first
fi
APPIMAGE="$self" exec "$cache/marlune" "$@"
__ARCHIVE_BELOW__
HEADER
cat "$stage/package" "$stage/payload.tar.xz" > "$package.tmp"
chmod 0755 "$package.tmp"
mv "$package.tmp" "$package"
echo "$package"
