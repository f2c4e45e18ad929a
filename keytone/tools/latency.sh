#!/bin/sh
# The keyer's latencies on PulseAudio and on PipeWire (each started privately by its test fixture), and how
# long it stays busy on a device whose writes block.
#   keytone/tools/latency.sh BUILD [LIBRARY_FOLDER]
# BUILD is a build folder with benchmarks on; LIBRARY_FOLDER, if given, holds another libkeytone.so.1 to
# time in place of the build's own (an older one, for a before and after).
set -eu

build=$(realpath "$1")
library=${2:+$(realpath "$2")}
tests=$(cd "$(dirname "$0")/../tests" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
probe="$build/keytone/keytone_latency_probe"
folder=$(mktemp -d /tmp/keytone-latency-XXXXXX)
trap 'sh "$tests/pulse_fixture.sh" stop "$folder/pulse"; sh "$tests/pipewire_fixture.sh" stop "$folder/pipewire"; rm -rf "$folder"' EXIT

run() {
    if [ -n "$library" ]; then
        env LD_LIBRARY_PATH="$library" "$@"
    else
        "$@"
    fi
}

sh "$tests/pulse_fixture.sh" start "$folder/pulse"
run env PULSE_SERVER="unix:$folder/pulse/runtime/pulse/native" HOME="$folder/pulse/home" \
    KEYTONE_SERVER=PulseAudio KEYTONE_MONITOR_PCM=pulse:DEVICE=test_sink.monitor \
    KEYTONE_SINK_CONTROL="sh $tests/pulse_fixture.sh sink $folder/pulse" "$probe"

sh "$tests/pipewire_fixture.sh" start "$folder/pipewire"
if [ ! -f "$folder/pipewire/skip" ]; then
    run env PIPEWIRE_RUNTIME_DIR="$folder/pipewire/runtime" ALSA_CONFIG_PATH="$folder/pipewire/asound.conf" \
        KEYTONE_SERVER=PipeWire KEYTONE_MONITOR_PCM=monitor \
        KEYTONE_SINK_CONTROL="sh $tests/pipewire_fixture.sh sink $folder/pipewire" "$probe"
fi

python3 "$tools/stop_timing.py" "${library:-$build/keytone}/libkeytone.so.1"
