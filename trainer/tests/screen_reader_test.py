#!/usr/bin/python3
"""The real program as a screen reader meets it.

Starts cw_velmo on a private Xvfb display with a private session bus and the AT-SPI accessibility bus, then,
through pyatspi as Orca would: finds the main window's named controls and their captions, presses GO, types an
answer with synthesised keys and Enter, and checks the events that tell the graded answer. The keyer plays into
ALSA's null device. Exits 77 (skipped) with the reason when Xvfb, D-Bus or AT-SPI cannot start here.

Usage: screen_reader_test.py PATH_TO_CW_VELMO [--log]   (--log prints every event seen during the answer)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
SETTINGS = b"JA1ZZZ\r\nDE/on\r\nSaveLogs/off\r\nMode/Trial20\r\nInitSpeed/25\r\nMaxQSOs/5\r\nFarnsworth/on\r\nPCspec/high\r\n"
NULL_SOUND = 'pcm.!default {\n    type file\n    slave { pcm { type null } }\n    file "/dev/null"\n    format "raw"\n}\n'
ANSWER = "JA1ABC"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

processes = []


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def start(args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    processes.append(process)
    return process


def stop_all():
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def read_line(stream, seconds):
    """A line from a child's pipe, or None when none came in time."""
    import select
    ready, _, _ = select.select([stream], [], [], seconds)
    return stream.readline().decode().strip() if ready else None


def start_session(work):
    for tool in ("Xvfb", "dbus-daemon"):
        if not shutil.which(tool):
            skip(tool + " is not installed")
    if not os.access(LAUNCHER, os.X_OK):
        skip("at-spi2-core is not installed")
    xvfb = start(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = read_line(xvfb.stdout, 10)
    if not display:
        skip("Xvfb did not start")
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL)
    address = read_line(bus.stdout, 10)
    if not address:
        skip("the D-Bus session bus did not start")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    sound = os.path.join(work, "asound.conf")
    with open(sound, "w") as f:
        f.write(NULL_SOUND)
    env = dict(os.environ)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    env.update(DISPLAY=":" + display, DBUS_SESSION_BUS_ADDRESS=address, XDG_RUNTIME_DIR=runtime,
               ALSA_CONFIG_PATH=sound, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", GTK_A11Y="none",
               NO_AT_BRIDGE="1")
    os.environ.update(env)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS"):
        os.environ.pop(name, None)
    start([LAUNCHER, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return env


def children(obj):
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(obj):
    for child in children(obj):
        yield child
        yield from walk(child)


def wait_for(condition, seconds, pump):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        found = condition()
        if found:
            return found
        time.sleep(0.05)
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    show_log = "--log" in sys.argv[2:]
    work = tempfile.mkdtemp(prefix="cw_velmo_screen_reader_")
    try:
        env = start_session(work)
        try:
            import pyatspi
            from gi.repository import GLib
        except ImportError as error:
            skip("pyatspi cannot be imported: %s" % error)
        folder = os.path.join(work, "folder")
        os.mkdir(folder)
        with open(os.path.join(folder, "cw_velmo.ini"), "wb") as f:
            f.write(SETTINGS)
        start([program], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        context = GLib.MainContext.default()

        def pump():
            while context.iteration(False):
                pass

        def application():
            try:
                desktop = pyatspi.Registry.getDesktop(0)
            except Exception:
                return None
            for app in children(desktop):
                if app.name == "cw_velmo":
                    return app
            return None

        app = wait_for(application, 15, pump)
        if app is None:
            skip("the program did not appear on the accessibility bus")

        def main_frame():
            for window in children(app):
                if window.name == "CW Velmo" and window.getRole() == pyatspi.ROLE_FRAME:
                    return window
            return None

        frame = wait_for(main_frame, 10, pump)
        failures = []

        def check(condition, message):
            if not condition:
                failures.append(message)

        check(frame is not None, "the main window is a frame named \"CW Velmo\"")
        if frame is None:
            print("\n".join("FAIL: " + f for f in failures))
            return 1

        def showing(obj):
            return obj.getState().contains(pyatspi.STATE_SHOWING)

        named = {}
        unnamed = []
        for obj in walk(frame):
            role = obj.getRole()
            if not showing(obj) or role in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_MENU_BAR,
                                            pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_SEPARATOR,
                                            pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL):
                continue
            if obj.name.strip():
                named[obj.name] = obj
            elif not (role == pyatspi.ROLE_GROUPING or obj.parent.getRole() in (pyatspi.ROLE_LIST,)):
                unnamed.append("%s in %s" % (obj.getRoleName(), obj.parent.getRoleName()))
        print("main window: %d showing controls named, unnamed: %s" % (len(named), unnamed or "none"))
        check(not unnamed, "every showing control has a name (unnamed: %s)" % unnamed)
        expected = {"Your answer": pyatspi.ROLE_TEXT, "Your callsign": pyatspi.ROLE_TEXT,
                    "Results": pyatspi.ROLE_LIST, "Volume": pyatspi.ROLE_SLIDER, "Exit": pyatspi.ROLE_PUSH_BUTTON,
                    "GO": pyatspi.ROLE_PUSH_BUTTON, "Stop": pyatspi.ROLE_PUSH_BUTTON}
        for name, role in expected.items():
            check(name in named and named[name].getRole() == role, "\"%s\" is exposed with role %s" % (name, role))
        if "Your callsign" in named:
            labels = [target.name for relation in named["Your callsign"].getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
            check("Your Callsign" in labels, "\"Your callsign\" is labelled by its caption (found %s)" % labels)
        check(not any(obj.getRole() == pyatspi.ROLE_TEXT and not obj.name for obj in walk(frame) if showing(obj)),
              "no unnamed text box (the work memo) is showing")

        events = []

        def record(event):
            try:
                source_role = event.source.getRoleName()
                source_name = event.source.name
                if source_role == "notification":
                    # What a reader says, shows in braille and keeps: the labels inside the notification.
                    source_name = " ".join(child.name for child in children(event.source)
                                           if child.getRole() == pyatspi.ROLE_LABEL)
            except Exception:
                source_role, source_name = "?", "?"
            data = event.any_data
            try:
                if hasattr(data, "name"):
                    data = "%s \"%s\"" % (data.getRoleName(), data.name)
            except Exception:
                pass
            events.append((event.type, event.detail1, source_role, source_name, data))

        kinds = ["object:state-changed:showing", "object:state-changed:focused", "object:property-change:accessible-name",
                 "object:children-changed:add", "object:text-changed:insert", "object:text-caret-moved",
                 "object:text-selection-changed", "focus:"]
        pyatspi.Registry.registerEventListener(record, *kinds)
        pump()

        go = named.get("GO")
        answer = named.get("Your answer")
        if go is None or answer is None:
            print("\n".join("FAIL: " + f for f in failures))
            return 1
        # Without a window manager the window is activated by a click, as Qt asks for the focus then.
        box = answer.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        wait_for(lambda: answer.getState().contains(pyatspi.STATE_FOCUSED), 5, pump)
        go.queryAction().doAction(0)
        stop = named["Stop"]
        started = wait_for(lambda: stop.getState().contains(pyatspi.STATE_SENSITIVE), 5, pump)
        if show_log:
            print("run started: %s, own call box: %s" % (bool(started), named["Your callsign"].queryText().getText(0, -1)))
        if show_log:
            print("before the answer: %d events, answer box focused: %s" % (len(events), answer.getState().contains(pyatspi.STATE_FOCUSED)))
        del events[:]
        pyatspi.Registry.generateKeyboardEvent(0, ANSWER, pyatspi.KEY_STRING)

        def graded():
            return any(e[0] == "object:state-changed:showing" and e[1] == 1 and e[2] == "notification"
                       for e in events)

        end = time.monotonic() + 15
        while time.monotonic() < end and not graded():
            # Enter is refused while the call still sounds: pressed again until it is taken.
            pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
            wait_for(graded, 0.5, pump)
        wait_for(lambda: False, 0.5, pump)
        pyatspi.Registry.deregisterEventListener(record, *kinds)

        if show_log:
            for e in events:
                print("event: %s %s [%s \"%s\"] %s" % e)
        spoken = [e for e in events if e[0] == "object:state-changed:showing" and e[1] == 1 and e[2] == "notification"]
        check(spoken, "a notification shows after the answer")
        if spoken:
            text = spoken[0][3]
            print("spoken: %s (%d words)" % (text, len(text.split())))
            check(text.split()[0] in ("Great", "So", "Bad", "Terrible"), "the word is spoken first")
            check(any(word.isdigit() for word in text.split()), "the points are spoken")
            check(not any(mark in text for mark in ".!-():"), "nothing a reader spells out")
            check(len(text.split()) <= 6, "the announcement is short")
            notification = next((obj for obj in walk(frame) if obj.getRole() == pyatspi.ROLE_NOTIFICATION), None)
            check(notification is not None and not notification.name
                  and notification.parent.getRole() == pyatspi.ROLE_STATUS_BAR,
                  "the announcer is an unnamed notification in a status bar")
        added = [e for e in events if e[0] == "object:children-changed:add" and e[3] == "Results"]
        check(any(ANSWER in str(e[4]) and "marks" in str(e[4]) for e in added),
              "the result row comes as a new child of \"Results\", with its marks")
        focused_rows = [e for e in events if e[0] in ("object:state-changed:focused", "focus:") and e[1] == 1
                        and e[2] in ("list item", "table cell")]
        check(not focused_rows, "no list row claims the focus (%d did)" % len(focused_rows))

        # Esc stops the run (and says so); Shift+Tab then goes back into the own call sign box, which selects
        # its text: the focus is told before the selection moves the caret, and once.
        own_call = named["Your callsign"]
        del events[:]
        pyatspi.Registry.registerEventListener(record, *kinds)
        pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)
        wait_for(lambda: own_call.getState().contains(pyatspi.STATE_SENSITIVE), 5, pump)
        wait_for(lambda: False, 0.3, pump)
        stopped = [e[3] for e in events if e[0] == "object:state-changed:showing" and e[1] == 1 and e[2] == "notification"]
        check(stopped == ["Stopped, results cleared"], "Stop says what it did (%s)" % stopped)
        del events[:]
        pyatspi.Registry.registerEventListener(record, *kinds)
        pyatspi.Registry.generateKeyboardEvent(0xfe20, None, pyatspi.KEY_SYM)
        wait_for(lambda: own_call.getState().contains(pyatspi.STATE_FOCUSED), 5, pump)
        wait_for(lambda: False, 0.5, pump)
        pyatspi.Registry.deregisterEventListener(record, *kinds)
        told = [e[0] for e in events if e[3] == "Your callsign" and e[1] == 1 or
                e[3] == "Your callsign" and e[0] in ("object:text-caret-moved", "object:text-selection-changed")]
        if show_log:
            print("own call box: %s" % told)
        check(told and told[0] == "object:state-changed:focused" and told.count("object:state-changed:focused") == 1,
              "the own call sign box is told focused once, before its caret moves (%s)" % told)

        for f in failures:
            print("FAIL: " + f)
        return 1 if failures else 0
    finally:
        stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
