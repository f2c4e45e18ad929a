#!/bin/sh
# Starts or stops a private PipeWire server with WirePlumber, on a session bus of their own, with a mono
# u8 22050 Hz null sink "test_sink" and the graph held at 22050 Hz.
#   pipewire_fixture.sh start|stop FOLDER
#   pipewire_fixture.sh sink FOLDER remove|add   takes the sink away, as when a headset is unplugged, or back
#   pipewire_fixture.sh server FOLDER stop|continue  the server stops answering (SIGSTOP), or answers again
# Everything lives under FOLDER; clients reach the server with XDG_RUNTIME_DIR=FOLDER/runtime, and through
# ALSA with ALSA_CONFIG_PATH=FOLDER/asound.conf, which names PipeWire's ALSA plugin (see scripts/setup.sh).
# Where PipeWire, WirePlumber or the plugin are missing, start writes FOLDER/skip with the reason and
# succeeds: the test then skips with that reason.
set -eu

action=$1
folder=$2
plugin=${KEYTONE_PIPEWIRE_ALSA:-/usr/local/lib/cw_velmo-test/pipewire-alsa}/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/alsa-lib/libasound_module_pcm_pipewire.so
export XDG_RUNTIME_DIR="$folder/runtime"
export PIPEWIRE_RUNTIME_DIR="$XDG_RUNTIME_DIR"
export HOME="$folder/home"
export XDG_CONFIG_HOME="$HOME/.config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/runtime/bus"

running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

stop_one() {
    [ -f "$folder/$1.pid" ] || return 0
    pid=$(cat "$folder/$1.pid")
    kill -CONT "$pid" 2>/dev/null || true # a test that stopped it may have failed before letting it go
    kill "$pid" 2>/dev/null || true
    tries=0
    while running "$pid"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            kill -9 "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.025
    done
    rm -f "$folder/$1.pid"
}

stop_all() {
    stop_one wireplumber
    stop_one pipewire
    stop_one dbus
}

add_sink() {
    pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=test_sink
        media.class=Audio/Sink object.linger=true audio.position=[MONO] audio.format=U8 audio.rate=22050 }' \
        >/dev/null
    wait_for "pw-cli ls Node | grep -q test_sink" "PipeWire made no null sink"
}

remove_sink() {
    id=$(pw-cli ls Node | awk '$1 == "id" { id = $2 } /node.name = "test_sink"/ { sub(",", "", id); print id }')
    [ -n "$id" ] && pw-cli destroy "$id" >/dev/null
}

skip() {
    echo "$1" >"$folder/skip"
    echo "PipeWire test skipped: $1"
    exit 0
}

wait_for() {
    tries=0
    until eval "$1" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 400 ]; then
            echo "$2:" >&2
            cat "$folder"/*.log >&2 || true
            stop_all
            exit 1
        fi
        sleep 0.025
    done
}

case "$action" in
start)
    [ -d "$folder" ] && stop_all # left over from an interrupted run
    rm -rf "$folder"
    mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
    chmod 700 "$XDG_RUNTIME_DIR" "$HOME"
    # The null sink only: on a desktop, a sound card or headset of the machine must not take the test's
    # streams once its sink is gone.
    mkdir -p "$XDG_CONFIG_HOME/wireplumber/main.lua.d" "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
    printf '%s\n' "alsa_monitor.enabled = false" "v4l2_monitor.enabled = false" "libcamera_monitor.enabled = false" \
        >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/51-keytone-test.lua"
    echo "bluez_monitor.enabled = false" >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/51-keytone-test.lua"
    for tool in pipewire wireplumber pw-cli pw-metadata dbus-daemon; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
    done
    [ -f "$plugin" ] || skip "PipeWire's ALSA plugin is not at $plugin (scripts/setup.sh unpacks it)"
    dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid=3 3>"$folder/dbus.pid" \
        >/dev/null
    pipewire >"$folder/pipewire.log" 2>&1 &
    echo $! >"$folder/pipewire.pid"
    wait_for "pw-cli info 0" "PipeWire did not come up"
    wireplumber >"$folder/wireplumber.log" 2>&1 &
    echo $! >"$folder/wireplumber.pid"
    add_sink
    # The keyer's rate for the whole graph: without it the graph resamples to its default 48 kHz.
    pw-metadata -n settings 0 clock.force-rate 22050 >/dev/null
    cat >"$folder/asound.conf" <<CONF
pcm_type.pipewire { lib "$plugin" }
pcm.!default { type pipewire playback_node "test_sink" }
pcm.monitor { type pipewire capture_node "test_sink" }
CONF
    ;;
sink)
    case "$3" in
    remove) remove_sink ;;
    add) add_sink ;;
    esac
    ;;
server)
    case "$3" in
    stop) kill -STOP "$(cat "$folder/pipewire.pid")" ;;
    continue) kill -CONT "$(cat "$folder/pipewire.pid")" ;;
    esac
    ;;
stop)
    stop_all
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|stop FOLDER, $0 sink FOLDER remove|add, or $0 server FOLDER stop|continue" >&2
    exit 2
    ;;
esac
