#!/usr/bin/env python3
"""Times how long the keyer stays busy after StopCW, on the ALSA device the environment gives, and on a
device whose writes block (the file plugin writing into a FIFO that is held open and never read).

    stop_timing.py LIBKEYTONE [RATE...]

The working device is the PulseAudio server PULSE_SERVER names; without it only the stalled one is timed."""
import ctypes
import fcntl
import os
import sys
import tempfile
import time

STALL_CONF = """pcm.!default {{
    type file
    slave {{ pcm {{ type null }} }}
    file "{path}"
    format "raw"
}}
"""


def drain(reader, limit=5.0):
    """Reads the FIFO until its writer has gone: a player given up comes back, and the keyer takes starts
    again."""
    since = time.monotonic()
    while time.monotonic() - since < limit:
        try:
            if not os.read(reader, 65536):
                time.sleep(0.05)  # the player closes the device, then lets the next start go ahead
                return
        except BlockingIOError:
            time.sleep(0.005)


def busy_after_stop(lib, rate, text=b"PARIS PARIS PARIS PARIS PARIS", play_for=0.5, limit=15.0):
    lib.SetSamplingFreq(rate)
    started = lib.StartCW(650, 100, 125, text, 100)
    if started < 0:
        return f"start refused ({started})"
    time.sleep(play_for)
    stopped = time.monotonic()
    code = lib.StopCW()
    while lib.GetState() != 0:
        if time.monotonic() - stopped > limit:
            return f"still busy {limit:.0f} s after StopCW ({code}); next start: {lib.StartCW(650, 100, 125, b'E', 100)}"
        time.sleep(0.001)
    return f"idle {1000 * (time.monotonic() - stopped):.0f} ms after StopCW"


def main():
    library = sys.argv[1]
    rates = [int(r) for r in sys.argv[2:]] or [22050, 4000]
    mode = os.environ.get("STOP_TIMING_MODE")
    if mode is None:
        # Each device in a process of its own: alsa-lib reads its configuration once.
        for m in ("working", "stalled") if "PULSE_SERVER" in os.environ else ("stalled",):
            os.environ["STOP_TIMING_MODE"] = m
            os.spawnv(os.P_WAIT, sys.executable, [sys.executable] + sys.argv)
        return
    folder = tempfile.mkdtemp(prefix="keytone-stop-")
    conf = os.path.join(folder, "asound.conf")
    if mode == "stalled":
        fifo = os.path.join(folder, "fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # held open, read only between the timings
        fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)  # full after a fraction of a second
        with open(conf, "w") as f:
            f.write(STALL_CONF.format(path=fifo))
        os.environ["ALSA_CONFIG_PATH"] = conf
    lib = ctypes.CDLL(library)
    lib.GetState.restype = ctypes.c_ubyte
    device = "PulseAudio" if mode == "working" else mode
    for rate in rates:
        # Stopped before a stalled device would count as failed.
        print(f"{device:10} {rate:5} Hz: {busy_after_stop(lib, rate, play_for=0.2)}", flush=True)
        if mode == "stalled":
            drain(reader)
    if mode == "stalled":
        lib.SetSamplingFreq(22050)
        started = time.monotonic()
        lib.StartCW(650, 100, 125, b"PARIS PARIS PARIS PARIS PARIS", 100)
        while lib.GetState() != 0 and time.monotonic() - started < 15:
            time.sleep(0.001)
        print(f"{device:10} no StopCW: busy {1000 * (time.monotonic() - started):.0f} ms from StartCW", flush=True)
    os._exit(0)  # exit is timed by the caller


if __name__ == "__main__":
    main()
