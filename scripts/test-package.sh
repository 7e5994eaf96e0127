#!/usr/bin/env bash
# Installs the Debian package into a fresh root with dpkg and starts the installed program
# from its desktop entry on a Markdown file; then starts the self-contained package on one:
# test-package.sh PACKAGE.deb PACKAGE.run.
# The root's package database is a copy of this machine's, so dpkg checks the package's
# Depends against the packages installed here; the program then runs on this machine's
# libraries. Run inside scripts/with-session.sh (a display and a session bus).
set -euo pipefail

deb=$(readlink -f "${1:?Debian package}")
run=$(readlink -f "${2:?self-contained package}")
work=$(mktemp -d)
program_pids=()
cleanup() {
  for pid in "${program_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-package: FAIL: $*" >&2; exit 1; }

# The process id of the program whose window shows `name` (waits up to a minute).
program_showing() {
  local window=
  for _ in $(seq 1 600); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window shows $1"
  echo "== a window shows: $(xdotool getwindowname "$window")" >&2
  xdotool getwindowpid "$window"
}

root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
touch "$root/var/lib/dpkg/available"

echo "== dpkg -i into $root"
# (The copied database has no file lists; dpkg's warnings about them are left out.)
dpkg --root="$root" --log=/dev/null -i "$deb" 2> >(grep -v 'files list file' >&2)
[ "$(dpkg --root="$root" -s marlune | sed -n 's/^Status: //p')" = "install ok installed" ] || fail "dpkg does not list marlune as installed"
for f in usr/bin/marlune usr/share/applications/Marlune.desktop usr/share/icons/hicolor/scalable/apps/com.marlune.desktop.svg; do
  [ -f "$root/$f" ] || fail "$f was not installed"
done
desktop-file-validate "$root/usr/share/applications/Marlune.desktop" || fail "the desktop entry is not valid"

# Every library the program links comes from a package its Depends names.
depends=$(dpkg --root="$root" -s marlune | sed -n 's/^Depends: //p')
ldconfig -p > "$work/libraries"
for lib in $(objdump -p "$root/usr/bin/marlune" | awk '/NEEDED/ {print $2}'); do
  path=$(awk -v l="$lib" '$1 == l && /x86-64/ && !found {print $NF; found = 1}' "$work/libraries")
  [ -n "$path" ] || fail "library $lib is not on this machine"
  # Packages name a library by its real file, under /lib or /usr/lib (merged /usr).
  real=$(readlink -f "$path")
  owner=
  for candidate in "$real" "${real#/usr}" "$path"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | awk -F: 'NR == 1 {print $1}') || true
    [ -n "$owner" ] && break
  done
  case ", $depends," in *", $owner "*|*", $owner,"*) ;; *) fail "$lib ($owner) is not in Depends: $depends" ;; esac
done
echo "== Depends covers every linked library"

# The desktop entry is offered for Markdown (GIO lists only entries whose program is on PATH).
export PATH="$root/usr/bin:$PATH"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export XDG_DATA_HOME="$work/home/.local/share" XDG_DATA_DIRS="$root/usr/share:/usr/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
update-desktop-database "$root/usr/share/applications"
handlers=$(gio mime text/markdown)
grep -q 'Marlune.desktop' <<<"$handlers" || fail "Marlune.desktop is not registered for text/markdown"

echo "== starting it from its desktop entry"
doc="$work/docs/Release notes.md"
mkdir -p "$work/docs"
printf '# Shipped\n\nInstalled from the package.\n' > "$doc"
LANGUAGE=en LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 \
  gio launch "$root/usr/share/applications/Marlune.desktop" "$doc" >/dev/null 2>&1
pid=$(program_showing 'Release notes.md')
program_pids+=("$pid")
exe=$(readlink -f "/proc/$pid/exe")
[ "$exe" = "$root/usr/bin/marlune" ] || fail "the window belongs to $exe, not the installed program"
environment=$(tr '\0' '\n' < "/proc/$pid/environ")
grep -q '^APPIMAGE=' <<<"$environment" && fail "the installed program would offer in-app updates"
kill "$pid"

echo "== starting the self-contained package"
# A fresh bus name owner: the first program has ended (or is ending) on this session.
while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
cp "$run" "$work/Marlune.run"
doc2="$work/docs/Travel.md"
printf '# Packing list\n' > "$doc2"
LANGUAGE=en LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 "$work/Marlune.run" "$doc2" >/dev/null 2>&1 &
pid=$(program_showing 'Travel.md')
program_pids+=("$pid")
case "$(readlink -f "/proc/$pid/exe")" in
  "$XDG_CACHE_HOME"/marlune/package-*/marlune) ;;
  *) fail "the window belongs to $(readlink -f "/proc/$pid/exe"), not the unpacked package" ;;
esac
environment=$(tr '\0' '\n' < "/proc/$pid/environ")
grep -qx "APPIMAGE=$work/Marlune.run" <<<"$environment" ||
  fail "the program does not name its package in APPIMAGE, so it would not offer in-app updates"
echo "test-package: OK"
