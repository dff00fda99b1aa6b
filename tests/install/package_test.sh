#!/bin/bash
# Makes the Debian package of the build with `cpack -G DEB` in a scratch directory and
# checks it as apt and a user would get it: its control fields (name, version,
# architecture, the libraries dpkg-shlibdeps found), exactly the files it should hold,
# owned by root, the programs stripped and running from the unpacked tree, the manual
# pages compressed and the tool's the one the build made, and no error from lintian.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
. "$(dirname "$0")/../support/require_tools.sh"
vq_require_tools cpack dpkg-deb dpkg-shlibdeps lintian file
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/velloquin_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single velloquin_*.deb: $(ls "$work")"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "velloquin_$(dpkg-deb -f "$deb" Version)_$arch.deb" ] ||
  fail "the package is named $(basename "$deb"), not velloquin_VERSION_$arch.deb"

# The control fields.
[ "$(dpkg-deb -f "$deb" Package)" = velloquin ] || fail "Package is not velloquin"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture is not $arch"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "Section is not graphics"
depends=$(dpkg-deb -f "$deb" Depends)
packages=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 zlib1g libfreetype6 libwoff1; do
  grep -qxF "$library" <<<"$packages" || fail "Depends lacks $library: $depends"
done

# Exactly these files, owned by root, and the directories that hold them.
expected="./usr/bin/velloquin
./usr/bin/velloquin-font
./usr/share/applications/velloquin.desktop
./usr/share/doc/velloquin/changelog.Debian.gz
./usr/share/doc/velloquin/copyright
./usr/share/icons/hicolor/scalable/apps/velloquin.svg
./usr/share/man/man1/velloquin-font.1.gz
./usr/share/man/man1/velloquin.1.gz
./usr/share/man/man5/velloquin.5.gz
./usr/share/mime/packages/velloquin.xml"
contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
[ "$files" = "$expected" ] || fail "the package holds other files than it should:
$(diff <(echo "$expected") <(echo "$files") || true)"
owners=$(awk '{ print $2 }' <<<"$contents" | sort -u)
[ "$owners" = root/root ] || fail "files in the package are owned by $owners, not root/root"
! awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$contents" | grep . ||
  fail "directories of the package are not drwxr-xr-x"

# Unpacked: stripped programs that run, compressed pages, the tool's page as built.
dpkg-deb -x "$deb" "$work/root"
for program in velloquin velloquin-font; do
  kind=$(file -b "$work/root/usr/bin/$program")
  grep -q ', stripped' <<<"$kind" || fail "$program is not stripped"
done
"$work/root/usr/bin/velloquin-font" --help >/dev/null || fail "the packaged velloquin-font does not run"
for page in "$work"/root/usr/share/man/man[15]/*.gz; do
  gzip -t "$page" || fail "$page is not gzip"
done
zcat "$work/root/usr/share/man/man1/velloquin-font.1.gz" | cmp -s - "$build/share/man/man1/velloquin-font.1" ||
  fail "the packaged velloquin-font.1 is not the page the build made"

# lintian, as Debian's archive runs it: errors fail the test, other tags are shown.
lintian --no-cfg --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors"; }
cat "$work/lintian.log"
echo PASS
