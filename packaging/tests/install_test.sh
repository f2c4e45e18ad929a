#!/usr/bin/env bash
# Installs the build into a staging prefix and checks the installed tree: its layout, the library's
# name and exports, a C program built against it with pkg-config and with find_package, the desktop
# entry and metainfo, the launcher's data folder, and the installed program starting from it.
# Usage: install_test.sh BUILD_DIR WORK_DIR SOURCE_DIR CONFIG; CC, CMAKE, BINDIR, LIBDIR, INCLUDEDIR and
# DATADIR come from the environment.
set -euo pipefail
build="$1"
work="$2"
source="$3"
config="${4:-noconfig}"
config="${config:-noconfig}"
prefix="$work/prefix"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$CMAKE" --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly these files, no more: anything else installed is a packaging fault.
expected="$work/expected.txt"
sort >"$expected" <<END
$BINDIR/cw_velmo
$BINDIR/cw_velmo-launcher
$INCLUDEDIR/keytone.h
$LIBDIR/libkeytone.so
$LIBDIR/libkeytone.so.1
$LIBDIR/libkeytone.so.1.0.0
$LIBDIR/pkgconfig/keytone.pc
$LIBDIR/cmake/keytone/keytoneConfig.cmake
$LIBDIR/cmake/keytone/keytoneConfigVersion.cmake
$LIBDIR/cmake/keytone/keytoneTargets.cmake
$LIBDIR/cmake/keytone/keytoneTargets-$config.cmake
$LIBDIR/cw_velmo/libcw_velmo_browser.so
$DATADIR/applications/cw_velmo.desktop
$DATADIR/icons/hicolor/48x48/apps/cw_velmo.png
$DATADIR/icons/hicolor/scalable/apps/cw_velmo.svg
$DATADIR/metainfo/org.example.cw_velmo.metainfo.xml
END
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$work/installed.txt"
diff -u "$expected" "$work/installed.txt" || fail "installed files differ from the expected layout"

lib="$prefix/$LIBDIR"
[ -x "$prefix/$BINDIR/cw_velmo" ] || fail "cw_velmo is not executable"
[ -x "$prefix/$BINDIR/cw_velmo-launcher" ] || fail "cw_velmo-launcher is not executable"
[ "$(readlink "$lib/libkeytone.so")" = libkeytone.so.1 ] || fail "libkeytone.so does not link to libkeytone.so.1"
[ "$(readlink "$lib/libkeytone.so.1")" = libkeytone.so.1.0.0 ] || fail "libkeytone.so.1 does not link to the library"
readelf -d "$lib/libkeytone.so.1.0.0" | grep -q 'SONAME.*\[libkeytone\.so\.1\]' || fail "SONAME is not libkeytone.so.1"
readelf -d "$prefix/$BINDIR/cw_velmo" | grep -q 'NEEDED.*\[libkeytone\.so\.1\]' || fail "cw_velmo does not need libkeytone.so.1"
"$CMAKE" -DLIBRARY="$lib/libkeytone.so.1.0.0" -P "$source/keytone/tests/check_exports.cmake"
readelf -d "$prefix/$BINDIR/cw_velmo" | grep -qi 'NEEDED.*webengine' && fail "cw_velmo links Qt WebEngine"
file "$prefix/$DATADIR/icons/hicolor/48x48/apps/cw_velmo.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "the PNG icon is not 48 x 48"

desktop-file-validate "$prefix/$DATADIR/applications/cw_velmo.desktop"
appstreamcli validate --no-net "$prefix/$DATADIR/metainfo/org.example.cw_velmo.metainfo.xml" >"$work/metainfo.log" ||
    { cat "$work/metainfo.log"; fail "the metainfo does not validate"; }

# A C program built and linked with nothing but pkg-config's answers, the installed prefix's alone.
export PKG_CONFIG_LIBDIR="$lib/pkgconfig"
[ "$(pkg-config --variable=prefix keytone)" = "$prefix" ] || fail "keytone.pc names another prefix"
# shellcheck disable=SC2046 # pkg-config's answer is a list of words
"$CC" -std=c11 -Wall -Wextra -Wpedantic -Werror -o "$work/pc_client" "$source/packaging/tests/keytone_client.c" \
    $(pkg-config --cflags --libs keytone) -Wl,-rpath,"$(pkg-config --variable=libdir keytone)"
"$work/pc_client"

# The same program through find_package(keytone).
"$CMAKE" -S "$source/packaging/tests/find_keytone" -B "$work/find_keytone" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$CC" >"$work/find_keytone.log" || { cat "$work/find_keytone.log"; fail "find_package"; }
"$CMAKE" --build "$work/find_keytone" >>"$work/find_keytone.log" || { cat "$work/find_keytone.log"; fail "build"; }
"$work/find_keytone/keytone_client"

# The launcher's data folder, against a stand-in program that reports the folder it was started in.
stub="$work/stub"
mkdir -p "$stub" "$work/home" "$work/elsewhere"
cp "$prefix/$BINDIR/cw_velmo-launcher" "$stub/"
printf '#!/bin/sh\npwd\n' >"$stub/cw_velmo"
chmod +x "$stub/cw_velmo"
ln -s "$stub/cw_velmo-launcher" "$work/link-to-launcher"
check_folder() { # name, expected folder, launcher, then the environment to run it in
    local name="$1" want="$2" launcher="$3"
    shift 3
    local got
    got="$(cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" "$@" "$launcher" 2>/dev/null)" ||
        fail "launcher ($name) failed"
    [ "$got" = "$want" ] || fail "launcher ($name) started in $got, not $want"
}
default_folder="$work/home/.local/share/cw_velmo"
check_folder "XDG_DATA_HOME set" "$work/xdg/cw_velmo" "$stub/cw_velmo-launcher" XDG_DATA_HOME="$work/xdg"
check_folder "XDG_DATA_HOME unset" "$default_folder" "$stub/cw_velmo-launcher"
check_folder "XDG_DATA_HOME empty" "$default_folder" "$stub/cw_velmo-launcher" XDG_DATA_HOME=
check_folder "XDG_DATA_HOME relative" "$default_folder" "$stub/cw_velmo-launcher" XDG_DATA_HOME=relative
check_folder "relative launcher path" "$default_folder" ../stub/cw_velmo-launcher
check_folder "through a symbolic link" "$default_folder" "$work/link-to-launcher"

# The installed program started as the desktop starts it: it creates its settings in its data folder
# and stays up. It must load the installed library, found through its own search path when it has one.
program_env=(XDG_DATA_HOME="$work/data" HOME="$work/home")
if ! readelf -d "$prefix/$BINDIR/cw_velmo" | grep -q 'RUNPATH\|RPATH'; then
    program_env+=(LD_LIBRARY_PATH="$lib")
fi
env "${program_env[@]}" "$prefix/$BINDIR/cw_velmo-launcher" 2>"$work/program.log" &
pid=$!
settings="$work/data/cw_velmo/cw_velmo.ini"
for _ in $(seq 600); do
    [ -s "$settings" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
running=yes
kill -0 "$pid" 2>/dev/null || running=no
maps="$(cat "/proc/$pid/maps" 2>/dev/null || true)"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$running" = yes ] || { cat "$work/program.log"; fail "the installed program did not stay up"; }
[ -s "$settings" ] || fail "the installed program wrote no settings in its data folder"
grep -q "$(readlink -f "$lib")/libkeytone.so.1.0.0" <<<"$maps" || fail "the installed program did not load the installed libkeytone"
echo "install layout, library, pkg-config, find_package, desktop entry, metainfo, launcher and program: OK"
