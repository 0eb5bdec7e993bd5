#!/usr/bin/env bash
# Builds the Debian package pictavo_VERSION_ARCH.deb: the program and its
# files installed under /usr as the install rules place them, the binary
# stripped, the manual pages and changelog compressed, the shared libraries'
# packages found by dpkg-shlibdeps, then checked by lintian (no error).
#
# Usage: tools/package.sh [--build FOLDER] [--out FOLDER] [--check]
#   --build  a build of this tree to package (default: a clean build of its
#            own in OUT/build)
#   --out    where the package goes (default: build-package/)
#   --check  then install it into a fresh root of its own, check its file list,
#            run the installed thumbnailer's entry on the test pictures
#            and start the installed program under Xvfb on pictures named on
#            its command line (tests/gui/open_from_command_line.py)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="" out="$top/build-package" check=0
while (($#)); do
  case "$1" in
    --build) build=$(realpath "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --check) check=1; shift ;;
    *) echo "usage: $0 [--build FOLDER] [--out FOLDER] [--check]" >&2; exit 2 ;;
  esac
done
mkdir -p "$out"
if [ -z "$build" ]; then
  build=$out/build
  rm -rf "$build"
  # With the hardening Debian builds its packages with.
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPICTAVO_PARTS="platform/runtime;platform/posix;platform/pictures;platform/thumbnailer;platform/store;platform/headless;app;platform/qt" >/dev/null
  cmake --build "$build" --target pictavo pictavo-thumbnailer -j "$(nproc)"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
stage=$out/root
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

# What Debian asks of a package's files: no debugging symbols in the programs,
# compressed manual pages, the licence and the changelog in its doc folder.
programs=("$stage/usr/lib/pictavo/pictavo" "$stage/usr/lib/pictavo/pictavo-thumbnailer")
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${programs[@]}"
find "$stage/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
doc=$stage/usr/share/doc/pictavo
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Pictavo"
  echo ""
  echo "Files: *"
  echo "Copyright: 2026 The Pictavo developers"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$top/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
maintainer="Pictavo maintainers <maintainers@users.noreply.c-seed-e3e44d1e.example>"
{
  echo "pictavo ($version) unstable; urgency=medium"
  echo ""
  echo "  * Pictavo $version: pictures and folders opened from the command line and the"
  echo "    file manager, a Debian package."
  echo ""
  echo " -- $maintainer  $(date -R -d 2026-12-20)"
} | gzip -9n >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "${programs[@]}"

# dpkg-shlibdeps reads the packages of the libraries the program links to; it
# wants a source package's control file beside it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
printf 'Source: pictavo\n\nPackage: pictavo\nArchitecture: any\n' >"$work/debian/control"
libraries=$(cd "$work" && dpkg-shlibdeps -O "${programs[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
# Not found through the libraries: the Japanese font the windows ask for by
# name, Liberation Serif for the buttons' Times New Roman ("O K" falls back to
# the gothic face without it), and Qt's own dialog buttons in Japanese.
depends="$libraries, fonts-ipafont-gothic, fonts-liberation2, qt6-translations-l10n"
# Native windows on a Wayland desktop; without it Qt runs the program through
# XWayland, whose windows a scaled output enlarges, pictures included.
recommends="qt6-wayland"

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: pictavo
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: $recommends
Section: graphics
Priority: optional
Description: picture viewer and slideshow with a Japanese interface
 Pictavo shows the pictures of a folder (BMP, JPEG, GIF, icons and Windows
 metafiles) full screen, centred on a background colour of your choice,
 with scroll bars when a picture is larger than the screen. The arrow keys
 step through the folder, a right-click opens a menu, and a slideshow runs
 once or endlessly at 1 to 120 seconds a picture. The shown picture can be
 saved as a Windows bitmap. Its windows speak Japanese. The file manager
 shows thumbnails of Windows metafiles drawn by Pictavo's own player.
CONTROL
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
package=$out/pictavo_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "built $package"
echo "Depends: $depends"

# lintian's verdict: errors fail the package; warnings are shown.
verdict=0
report=$(lintian --fail-on error --tag-display-limit 0 "$package" 2>&1) || verdict=$?
grep -v 'running with root privileges' <<<"$report" || true
if ((verdict != 0)); then
  echo "lintian found errors in $package"
  exit 1
fi
echo "lintian: no errors"

if ((check)); then
  "$top/tools/check_package.sh" "$package"
fi
