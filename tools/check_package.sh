#!/usr/bin/env bash
# Installs a built pictavo package into a fresh root of its own (dpkg --root,
# with a dpkg database of its own: the machine's system is not touched),
# checks the files it installs, runs the installed thumbnailer's entry on the
# test pictures, then starts the installed program under Xvfb on pictures
# named on its command line and checks that they are shown.
# The program runs with this machine's libraries: the package's Depends are
# the ones it was built against.
# Usage: tools/check_package.sh PACKAGE.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
package=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
# Its dependencies are this machine's packages, not the fresh root's.
if ! dpkg --root="$root" --force-depends --install "$package" >"$root/dpkg.log" 2>&1; then
  cat "$root/dpkg.log"
  exit 1
fi

expected=(
  /usr/bin/pictavo
  /usr/lib/pictavo/pictavo
  /usr/lib/pictavo/Pictavo.hlp
  /usr/lib/pictavo/pictavo-thumbnailer
  /usr/share/pictavo/Pictavo.hlp
  /usr/share/pictavo/pictavo.ico
  /usr/share/applications/pictavo.desktop
  /usr/share/thumbnailers/pictavo.thumbnailer
  /usr/share/man/man1/pictavo.1.gz
  /usr/share/man/ja/man1/pictavo.1.gz
  /usr/share/doc/pictavo/copyright
  /usr/share/doc/pictavo/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/pictavo.png")
done
listed=$(dpkg --root="$root" --listfiles pictavo)
status=0
for path in "${expected[@]}"; do
  if ! grep -qx "$path" <<<"$listed" || [ ! -e "$root$path" ]; then
    echo "FAIL: the package does not install $path"
    status=1
  fi
done
if ! grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' <<<"$listed"; then
  echo "FAIL: the package installs no metainfo"
  status=1
fi
# Nothing outside the places a package's files belong.
if unexpected=$(grep -v -E '^/(\.|usr|usr/(bin|lib|share)(/.*)?)$' <<<"$listed"); then
  echo "FAIL: files outside /usr/bin, /usr/lib and /usr/share:"
  echo "$unexpected"
  status=1
fi
((status == 0)) || exit 1
echo "installed into a fresh root: ${#expected[@]} files where they belong"

# The installed thumbnailer, run by its entry's own Exec line on every test picture.
python3 "$top/platform/thumbnailer/tests/exec_line_test.py" --root "$root" \
        --entry "$root/usr/share/thumbnailers/pictavo.thumbnailer" \
        --desktop-entry "$root/usr/share/applications/pictavo.desktop" --data "$top/tests/data"

# The installed program, started on a picture named on its command line.
python3 "$top/tests/gui/open_from_command_line.py" --program "$root/usr/bin/pictavo" \
        --out "$(dirname "$package")/screenshots"
