#!/usr/bin/env python3
"""How the keyer behaves on devices that hang, in a process of its own per case:

    stuck_device.py LIBKEYTONE [STARTS]

- server: with the PulseAudio server PULSE_SERVER names stopped (SIGSTOP of the pid in PULSE_PID_FILE),
  the longest return of StartCW over three starts (a call still running after 15 s counts as hung);
- open: a device whose open blocks (the file plugin opening a FIFO that nobody reads), STARTS starts;
- write: a device whose writes block (the file plugin writing into a FIFO read by nobody), STARTS starts,
  each waited out while it plays; then the bytes that reach the FIFO once it is read again.
For open and write: the longest return of a start, and the process's threads and descriptors before the
first start, after it and after the last one."""
import ctypes
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import time

FILE_CONF = 'pcm.!default {{ type file slave {{ pcm {{ type null }} }} file "{path}" format "raw" }}\n'
TEXT = b"PARIS PARIS PARIS PARIS PARIS"


def counts():
    return len(os.listdir("/proc/self/task")), len(os.listdir("/proc/self/fd"))


def load(library):
    lib = ctypes.CDLL(library)
    lib.GetState.restype = ctypes.c_ubyte
    return lib


def timed_start(lib):
    started = time.monotonic()
    code = lib.StartCW(650, 100, 125, TEXT, 100)
    return code, 1000 * (time.monotonic() - started)


def wait_idle(lib, limit=15.0):
    since = time.monotonic()
    while lib.GetState() != 0 and time.monotonic() - since < limit:
        time.sleep(0.002)


def server_case(library):
    lib = load(library)
    pid = int(open(os.environ["PULSE_PID_FILE"]).read())
    os.kill(pid, signal.SIGSTOP)
    try:
        longest = 0
        for _ in range(3):
            code, ms = timed_start(lib)
            longest = max(longest, ms)
            print(f"  StartCW {code} after {ms:.0f} ms", flush=True)
            lib.StopCW()
            wait_idle(lib, 5)
        print(f"server stopped: longest StartCW {longest:.0f} ms", flush=True)
    finally:
        os.kill(pid, signal.SIGCONT)


def fifo_case(library, mode, starts):
    folder = tempfile.mkdtemp(prefix="keytone-stuck-")
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    reader = None
    if mode == "write":
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)
    with open(os.path.join(folder, "asound.conf"), "w") as conf:
        conf.write(FILE_CONF.format(path=fifo))
    os.environ["ALSA_CONFIG_PATH"] = os.path.join(folder, "asound.conf")
    lib = load(library)
    before = counts()
    longest = 0
    codes = {}
    after_first = None
    for i in range(starts):
        code, ms = timed_start(lib)
        longest = max(longest, ms)
        codes[code if code < 0 else "taken"] = codes.get(code if code < 0 else "taken", 0) + 1
        if code >= 0:
            wait_idle(lib)
        if i == 0:
            after_first = counts()
    after = counts()
    print(f"{mode} blocks: {starts} starts {codes}, longest {longest:.0f} ms; threads/descriptors "
          f"{before} before, {after_first} after the first start, {after} after the last", flush=True)
    if mode == "write":
        sent = 0
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                chunk = os.read(reader, 65536)
            except BlockingIOError:
                time.sleep(0.005)
                continue
            if not chunk:
                break
            sent += len(chunk)
        print(f"write blocks: {sent} bytes reached the FIFO once it was read (4096 of them the pipe's)", flush=True)


def main():
    library = sys.argv[1]
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    case = os.environ.get("STUCK_DEVICE_CASE")
    if case is None:
        for c in (["server"] if "PULSE_PID_FILE" in os.environ else []) + ["open", "write"]:
            try:
                subprocess.run([sys.executable] + sys.argv, env=dict(os.environ, STUCK_DEVICE_CASE=c),
                               timeout=15 if c != "write" else 600)
            except subprocess.TimeoutExpired:
                print(f"{c}: the process was still running after the time-out (a start that never returned)")
            if c == "server":  # the child may have been killed before letting the server go
                os.kill(int(open(os.environ["PULSE_PID_FILE"]).read()), signal.SIGCONT)
        return
    if case == "server":
        server_case(library)
    else:
        fifo_case(library, case, starts)
    os._exit(0)  # a stuck thread may hold the exit


if __name__ == "__main__":
    main()
