#!/usr/bin/env bash
# Start-up benchmark: cw_velmo against a bare Qt 6 window built the same way (CW_BENCHMARKS), started in
# alternating pairs on a private Xvfb display. For each program it prints the medians of the time from exec
# until the window is mapped, the resident memory and the mapped shared libraries once it has settled, and
# its CPU use while idle with the window focused; then cw_velmo's ratios to the bare window. The bare window
# with one focused edit box is a second yardstick for idle CPU (a focused cw_velmo blinks a caret). Last, the
# communication room is opened and closed against a score server on loopback: how long the browser's helper
# processes outlive it.
# A desktop session has a D-Bus session bus, and Qt talks to it while the first window is built (accessibility,
# global menus); without one, libdbus tries to start one for every program. By default the programs run with
# no bus (as under a bare Xvfb); SESSION_BUS=1 runs everything under a private session bus, as on a desktop.
# Usage: [SESSION_BUS=1] scripts/startup_benchmark.sh [PAIRS] [BUILD_DIR]   (defaults: 15 pairs, build)
set -euo pipefail
if [ "${SESSION_BUS:-0}" = 1 ] && [ -z "${CW_BENCHMARK_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "SESSION_BUS=1 needs dbus-run-session" >&2; exit 1; }
    exec dbus-run-session -- env CW_BENCHMARK_BUS=private bash "$0" "$@"
fi
[ -n "${CW_BENCHMARK_BUS:-}" ] || unset DBUS_SESSION_BUS_ADDRESS
top="$(cd "$(dirname "$0")/.." && pwd)"
pairs="${1:-15}"
build="$(cd "${2:-$top/build}" && pwd)"
program="$build/trainer/cw_velmo"
bare="$build/trainer/tests/bare_window"
probe="$build/trainer/tests/startup_probe"
room="$build/network/tests/room_release_benchmark"
settle_ms=1500
idle_ms=3000
for f in "$program" "$bare" "$probe" "$room"; do
    [ -x "$f" ] || { echo "missing $f: build with -DCW_BENCHMARKS=ON first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# One run in a fresh working folder (cw_velmo writes its settings there); appends to the program's results.
run() {
    local name="$1" folder
    shift
    folder="$(mktemp -d -p "$work")"
    (cd "$folder" && "$probe" "$settle_ms" "$idle_ms" "$@") >>"$work/$name"
    rm -rf "$folder"
}
# Warm the file cache for both before anything is counted.
run warmup "$program"; run warmup "$bare"
for i in $(seq "$pairs"); do
    if [ $((i % 2)) -eq 1 ]; then run cw_velmo "$program"; run bare "$bare"; run bare+edit "$bare" --edit
    else run bare+edit "$bare" --edit; run bare "$bare"; run cw_velmo "$program"; fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
echo "session bus: ${CW_BENCHMARK_BUS:-none}"
printf '%-10s %10s %10s %10s %16s\n' "" "map ms" "RSS MB" "libraries" "idle CPU permille"
for name in cw_velmo bare bare+edit; do
    printf '%-10s %10.1f %10.1f %10d %16.2f\n' "$name" "$(column "$name" 1)" \
        "$(awk -v k="$(column "$name" 2)" 'BEGIN { print k / 1024 }')" "$(column "$name" 3)" "$(column "$name" 4)"
done
awk -v t1="$(column cw_velmo 1)" -v t0="$(column bare 1)" -v te="$(column bare+edit 1)" \
    -v m1="$(column cw_velmo 2)" -v m0="$(column bare 2)" \
    -v c1="$(column cw_velmo 4)" -v c0="$(column bare 4)" -v ce="$(column bare+edit 4)" '
    function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : sprintf("%.2f vs %.2f permille", a, b) }
    BEGIN {
        printf "ratios     time %.2fx (goal <= 1.5x)   memory %.2fx (goal <= 2x)\n", t1 / t0, m1 / m0
        printf "           time %.2fx of the bare window with an edit box (any text costs the first font use)\n", t1 / te
        printf "           idle CPU %s of the bare window, %s of the bare window with an edit box (goal <= 1.2x)\n",
               ratio(c1, c0), ratio(c1, ce) }'
# The two programs of one round run moments apart, so the ratio within each round shows how far the machine's
# noise alone moves the ratio of the medians above.
paste -d' ' <(awk '{ print $1 }' "$work/cw_velmo") <(awk '{ print $1 }' "$work/bare") | awk '{ print $1 / $2 }' |
    sort -g | awk '{ v[NR] = $1 } END {
        printf "           time within a round: median %.2fx, quartiles %.2fx-%.2fx\n",
               v[int((NR + 1) / 2)], v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
(cd "$work" && "$room" 5 2>/dev/null)
