#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-webengine-dev
    at-spi2-core python3-pyatspi
    libasound2-dev libasound2-plugins alsa-utils
    pulseaudio pulseaudio-utils
    pipewire pipewire-bin wireplumber
    xvfb xauth libxcb1-dev dbus-daemon
    libfontconfig-dev fonts-liberation fonts-ipafont-gothic
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin desktop-file-utils appstream dpkg-dev file
    clang libclang-rt-14-dev
)

# The keyer's PipeWire test needs PipeWire's ALSA plugin, whose package conflicts with pulseaudio: it is
# unpacked into a folder of its own, which only that test's private ALSA configuration names.
pipewire_alsa=/usr/local/lib/cw_velmo-test/pipewire-alsa
unpack_pipewire_alsa() {
    [ -d "$pipewire_alsa" ] && return 0
    local download
    download="$(mktemp -d)"
    chmod 755 "$download" # apt hands the download to its own user
    (cd "$download" && apt-get download -qq pipewire-alsa)
    "${sudo_cmd[@]}" mkdir -p "$pipewire_alsa"
    "${sudo_cmd[@]}" dpkg-deb -x "$download"/pipewire-alsa_*.deb "$pipewire_alsa"
    rm -rf "$download"
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    unpack_pipewire_alsa
    exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
unpack_pipewire_alsa
