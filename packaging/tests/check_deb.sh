#!/usr/bin/env bash
# Checks a Debian package made by cpack -G DEB: its name, its dependencies as dpkg-shlibdeps found
# them, and that what it installs under /usr hangs together.
# Usage: check_deb.sh PACKAGE.deb
set -euo pipefail
deb="$1"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ "$(dpkg-deb -f "$deb" Package)" = cw-velmo ] || fail "the package is not named cw-velmo"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
names="$(tr ',|' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')"
# What the program and the library link, and the platform plugins Qt needs to open a window at all.
for needed in libc6 libstdc++6 libasound2 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6webenginewidgets6 \
    qt6-qpa-plugins; do
    grep -qxF "$needed" <<<"$names" || fail "no dependency on $needed"
done
# Build-time packages, and the package's own library, are no dependencies.
grep -Eq -- '-dev$|keytone|^cw-velmo$' <<<"$names" && fail "a dependency that does not belong: $depends"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for path in usr/bin/cw_velmo usr/bin/cw_velmo-launcher usr/include/keytone.h \
    usr/share/applications/cw_velmo.desktop usr/share/metainfo/org.example.cw_velmo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/cw_velmo.svg usr/share/icons/hicolor/48x48/apps/cw_velmo.png; do
    [ -e "$root/$path" ] || fail "the package lacks /$path"
done
# Libraries and what describes them go into Debian's multiarch folder, and nothing into /usr/lib itself.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
libdir="$root/usr/lib/$multiarch"
for path in libkeytone.so libkeytone.so.1 pkgconfig/keytone.pc cmake/keytone/keytoneConfig.cmake \
    cmake/keytone/keytoneConfigVersion.cmake cmake/keytone/keytoneTargets.cmake cw_velmo/libcw_velmo_browser.so; do
    [ -e "$libdir/$path" ] || fail "the package lacks /usr/lib/$multiarch/$path"
done
[ -L "$libdir/libkeytone.so.1" ] || fail "libkeytone.so.1 is no link to the library"
strays="$(find "$root/usr/lib" -mindepth 1 -maxdepth 1 ! -name "$multiarch")"
[ -z "$strays" ] || fail "the package puts files in /usr/lib outside /usr/lib/$multiarch: ${strays//$root/}"
pc="$libdir/pkgconfig/keytone.pc"
grep -qx 'prefix=/usr' "$pc" || fail "keytone.pc does not name the prefix /usr"
grep -qxF "libdir=\${prefix}/lib/$multiarch" "$pc" ||
    fail "keytone.pc does not name /usr/lib/$multiarch: $(grep ^libdir= "$pc")"
# The program finds the library either through its own search path or in a folder the loader searches.
runpath="$(readelf -d "$root/usr/bin/cw_velmo" | sed -n 's/.*R.*PATH.*\[\(.*\)\]/\1/p')"
if [ -n "$runpath" ]; then
    [ -e "${runpath/\$ORIGIN/$root/usr/bin}/libkeytone.so.1" ] || fail "cw_velmo's search path $runpath misses libkeytone"
else
    case "${libdir#"$root"}" in
    /usr/lib | /usr/lib/*-linux-gnu) ;;
    *) fail "cw_velmo has no search path and libkeytone lies in ${libdir#"$root"}" ;;
    esac
fi
echo "$deb: OK"
