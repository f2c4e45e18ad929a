#!/bin/sh
# Starts or stops a private PulseAudio server with a u8 mono 22050 Hz null sink "test_sink".
#   pulse_fixture.sh start|stop FOLDER
#   pulse_fixture.sh sink FOLDER remove|add   takes the sink away, as when a headset is unplugged, or back
#   pulse_fixture.sh sink FOLDER suspend|resume   holds the sink still with its streams in place, or lets it go
#   pulse_fixture.sh server FOLDER stop|continue  the server stops answering (SIGSTOP), or answers again
# Everything the server keeps (socket, pid, state, cookie) lives under FOLDER; clients reach it with
# PULSE_SERVER=unix:FOLDER/runtime/pulse/native.
set -eu

action=$1
folder=$2
export XDG_RUNTIME_DIR="$folder/runtime"
export PULSE_RUNTIME_PATH="$folder/runtime/pulse"
export PULSE_STATE_PATH="$folder/state"
export HOME="$folder/home"
export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
pidfile="$PULSE_RUNTIME_PATH/pid"
sink_arguments="sink_name=test_sink rate=22050 format=u8 channels=1 norewinds=1"

# Running, and not merely a zombie waiting for a parent that may never reap it.
running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

stop_server() {
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    kill -CONT "$pid" 2>/dev/null || true # a test that stopped it may have failed before letting it go
    pactl exit >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
    tries=0
    while running "$pid"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            kill -9 "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.025
    done
}

case "$action" in
start)
    stop_server # left over from an interrupted run
    rm -rf "$folder"
    mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_STATE_PATH" "$HOME"
    chmod 700 "$XDG_RUNTIME_DIR" "$HOME"
    # As root the server warns that it is meant for a user session, and runs.
    pulseaudio --daemonize=yes -n --exit-idle-time=-1 --log-target="file:$folder/pulseaudio.log" \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --load="module-null-sink $sink_arguments"
    tries=0
    until pactl list short sinks 2>/dev/null | grep -q test_sink; do
        tries=$((tries + 1))
        if [ "$tries" -gt 400 ]; then
            echo "PulseAudio did not come up:" >&2
            cat "$folder/pulseaudio.log" >&2 || true
            exit 1
        fi
        sleep 0.025
    done
    ;;
sink)
    case "$3" in
    remove) pactl unload-module module-null-sink ;;
    add) pactl load-module module-null-sink $sink_arguments >/dev/null ;;
    suspend) pactl suspend-sink test_sink 1 ;;
    resume) pactl suspend-sink test_sink 0 ;;
    esac
    ;;
server)
    case "$3" in
    stop) kill -STOP "$(cat "$pidfile")" ;;
    continue) kill -CONT "$(cat "$pidfile")" ;;
    esac
    ;;
stop)
    stop_server
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|stop FOLDER, $0 sink FOLDER remove|add|suspend|resume, or $0 server FOLDER stop|continue" >&2
    exit 2
    ;;
esac
