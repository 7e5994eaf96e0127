#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: packages already present are skipped, npm ci only runs when the lock changed.
set -euo pipefail
cd "$(dirname "$0")/.."

DEB_PACKAGES=(
  build-essential cmake pkg-config ninja-build clang-14 libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev-bin
  libuchardet-dev libicu-dev libpcre2-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsecret-1-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 webkit2gtk-driver gnome-keyring
  imagemagick desktop-file-utils xdg-utils ripgrep fonts-noto-core fonts-noto-cjk
  openbox x11-utils xdotool python3-gi python3-gi-cairo gir1.2-gtk-3.0 gir1.2-webkit2-4.1
)
# Node.js comes with the machine image (with its own npm); Debian's only where it is absent.
command -v npm >/dev/null 2>&1 || DEB_PACKAGES+=(nodejs npm)

missing=()
for p in "${DEB_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when package-lock.json is newer than the last install.
stamp=node_modules/.marlune-npm-stamp
if [ -f package-lock.json ] && { [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; }; then
  npm ci --no-audit --no-fund
  touch "$stamp"
fi
# The patches under patches/ (npm ci applies them too; this covers an install made before one was added).
npx --no-install patch-package
