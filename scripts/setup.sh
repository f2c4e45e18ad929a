#!/usr/bin/env bash
# Installs the Debian packages that building the program needs, and only those that are missing.
#   setup.sh           what the build needs (scripts/run.sh)
#   setup.sh --tests   also what the tests need: X, Wayland and audio servers, the screen reader's bus, the fuzzers'
#                      compiler (scripts/test.sh, CI)
# The test packages stay off a machine that only runs the program: audio servers installed beside a
# desktop's own would fight it for the sound card.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-webengine-dev
    libasound2-dev libasound2-plugins
    libxcb1-dev libxcb-xtest0-dev libfontconfig-dev fonts-liberation fonts-ipafont-gothic
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin desktop-file-utils appstream dpkg-dev file
)
test_packages=(
    alsa-utils
    pulseaudio pulseaudio-utils
    pipewire pipewire-bin wireplumber
    xvfb xauth dbus-daemon openbox x11-utils
    weston qt6-wayland
    at-spi2-core python3-pyatspi orca speech-dispatcher
    clang libclang-rt-14-dev
)

tests=0
case "${1:-}" in
    "") ;;
    --tests) tests=1 ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

wanted=("${packages[@]}")
if [ "$tests" = 1 ]; then
    for p in "${test_packages[@]}"; do
        # PipeWire's PulseAudio server conflicts with pulseaudio: where it serves, the PulseAudio tests skip
        # rather than have apt remove the desktop's sound server.
        case "$p" in
            pulseaudio | pulseaudio-utils)
                if installed pipewire-pulse; then
                    echo "pipewire-pulse is installed: leaving out $p (the PulseAudio tests will skip)"
                    continue
                fi
                ;;
        esac
        wanted+=("$p")
    done
fi

# The keyer's PipeWire test needs PipeWire's ALSA plugin, whose package conflicts with pulseaudio: it is
# unpacked into a folder of its own, which only that test's private ALSA configuration names.
pipewire_alsa=/usr/local/lib/cw_velmo-test/pipewire-alsa
unpack_pipewire_alsa() {
    [ "$tests" = 1 ] || return 0
    [ -d "$pipewire_alsa" ] && return 0
    local download
    download="$(mktemp -d)"
    chmod 755 "$download" # apt hands the download to its own user
    (cd "$download" && apt-get download -qq pipewire-alsa)
    "${sudo_cmd[@]}" mkdir -p "$pipewire_alsa"
    "${sudo_cmd[@]}" dpkg-deb -x "$download"/pipewire-alsa_*.deb "$pipewire_alsa"
    rm -rf "$download"
}

missing=()
for p in "${wanted[@]}"; do
    installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
unpack_pipewire_alsa
