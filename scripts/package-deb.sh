#!/usr/bin/env bash
# Builds the Debian package from a built tree: package-deb.sh BUILD_DIR OUT_DIR.
# The binary, its desktop entry (offered for Markdown: text/markdown, whose definition comes
# with shared-mime-info, and its alias text/x-markdown) and its icon;
# Depends is worked out by dpkg-shlibdeps from the libraries the binary links, so it names
# exactly the packages that provide them on the building system.
set -euo pipefail

build=${1:?build folder}
out=${2:?output folder}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(marlune VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

root="$stage/marlune_${version}_${arch}"
install -D -m 0755 "$build/marlune" "$root/usr/bin/marlune"
strip --strip-unneeded "$root/usr/bin/marlune"
install -D -m 0644 "$source_dir/data/Marlune.desktop" "$root/usr/share/applications/Marlune.desktop"
install -D -m 0644 "$source_dir/host/shell/resources/marlune.svg" \
  "$root/usr/share/icons/hicolor/scalable/apps/com.marlune.desktop.svg"

# dpkg-shlibdeps reads a source package's control file; a minimal one will do.
mkdir -p "$stage/debian"
printf 'Source: marlune\n\nPackage: marlune\nArchitecture: any\n' > "$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O "$root/usr/bin/marlune" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat > "$root/DEBIAN/control" <<CONTROL
Package: marlune
Version: $version
Architecture: $arch
Maintainer: Marlune developers <marlune@localhost>
Installed-Size: $size
Depends: $depends, shared-mime-info, xdg-utils
Section: editors
Priority: optional
Description: Markdown editor for the Linux desktop
 Marlune edits Markdown documents with a live preview and a source view.
CONTROL

mkdir -p "$out"
fakeroot dpkg-deb --build -Zxz "$root" "$out/marlune_${version}_${arch}.deb" >/dev/null
echo "$out/marlune_${version}_${arch}.deb"
