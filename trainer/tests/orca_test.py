#!/usr/bin/python3
"""One graded answer as Orca says it.

Starts cw_velmo as screen_reader_test.py does (private Xvfb display, session bus, accessibility bus), with
openbox and the Orca screen reader on that display, Orca speaking through speech-dispatcher's dummy output
and writing its debug log. Presses GO, types an answer and Enter, and reads from Orca's log what it said and
put on the braille line for the graded answer. Exits 77 (skipped) with the reason when Orca,
speech-dispatcher, openbox or the session cannot run here.

Usage: orca_test.py PATH_TO_CW_VELMO [--log]   (--log prints what Orca said and showed from GO on)
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import screen_reader_test as session

ANSWER = "JA1ABC"
SPEECH_DISPATCHER_MODULE = "/usr/lib/speech-dispatcher-modules/sd_dummy"
WORDS = ("Great", "So", "Bad", "Terrible")


def now():
    return datetime.datetime.now().strftime("%H:%M:%S.%f")


def said_since(log, since):
    """Orca's utterances and braille lines logged since the time of day `since`, in order."""
    found = []
    try:
        lines = open(log, errors="replace").read().splitlines()
    except OSError:
        return found
    for line in lines:
        match = re.match(r"(\d\d:\d\d:\d\d\.\d+) - (SPEECH OUTPUT|BRAILLE LINE): +'(.*?)'\s*(\{.*)?$", line)
        if match and match.group(1) >= since:
            found.append((match.group(2), match.group(3).strip()))
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    show_log = "--log" in sys.argv[2:]
    for tool in ("orca", "openbox"):
        if not shutil.which(tool):
            session.skip(tool + " is not installed")
    if not os.access(SPEECH_DISPATCHER_MODULE, os.X_OK):
        session.skip("speech-dispatcher's dummy output is not installed")
    work = tempfile.mkdtemp(prefix="cw_velmo_orca_")
    try:
        env = session.start_session(work)
        try:
            import pyatspi
            from gi.repository import GLib
        except ImportError as error:
            session.skip("pyatspi cannot be imported: %s" % error)
        # Orca's settings and speech-dispatcher's configuration of their own: the dummy output, no sound.
        env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
        os.makedirs(os.path.join(work, "config", "speech-dispatcher"))
        with open(os.path.join(work, "config", "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        os.environ.update(env)
        session.start(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log = os.path.join(work, "orca.log")
        session.start(["orca", "--replace", "--debug-file", log, "-u", os.path.join(work, "orca")], env=env,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = GLib.MainContext.default()

        def pump():
            while context.iteration(False):
                pass

        if not session.wait_for(lambda: any(kind == "SPEECH OUTPUT" for kind, _ in said_since(log, "")), 20, pump):
            session.skip("Orca did not start speaking")

        folder = os.path.join(work, "folder")
        os.mkdir(folder)
        with open(os.path.join(folder, "cw_velmo.ini"), "wb") as f:
            f.write(session.SETTINGS)
        session.start([program], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def application():
            try:
                desktop = pyatspi.Registry.getDesktop(0)
            except Exception:
                return None
            return next((app for app in session.children(desktop) if app.name == "cw_velmo"), None)

        app = session.wait_for(application, 15, pump)
        if app is None:
            session.skip("the program did not appear on the accessibility bus")
        frame = session.wait_for(lambda: next((w for w in session.children(app) if w.name == "CW Velmo"), None), 10, pump)
        if frame is None:
            print("FAIL: the main window did not appear")
            return 1
        named = {obj.name: obj for obj in session.walk(frame) if obj.name}
        answer_box = named["Your answer"]
        session.wait_for(lambda: answer_box.getState().contains(pyatspi.STATE_FOCUSED), 10, pump)

        start = now()
        named["GO"].queryAction().doAction(0)
        session.wait_for(lambda: named["Stop"].getState().contains(pyatspi.STATE_SENSITIVE), 5, pump)
        pyatspi.Registry.generateKeyboardEvent(0, ANSWER, pyatspi.KEY_STRING)
        session.wait_for(lambda: False, 0.5, pump)
        # Enter is refused while the call still sounds: pressed again until the answer is graded.
        results = named["Results"]
        end = time.monotonic() + 20
        while time.monotonic() < end and results.childCount == 0:
            pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)
            session.wait_for(lambda: results.childCount > 0, 1.0, pump)
        graded = now()

        def announcement():
            for kind, text in said_since(log, graded[:-7]):
                if kind == "SPEECH OUTPUT" and text.split() and text.split()[0].strip(".") in WORDS:
                    return text
            return None

        spoken = session.wait_for(announcement, 10, pump)
        session.wait_for(lambda: False, 1.0, pump)
        if show_log:
            for kind, text in said_since(log, start):
                print("%s: %s" % (kind, text))
        failures = []
        if results.childCount == 0:
            failures.append("the answer was graded")
        if not spoken:
            failures.append("Orca says the graded answer")
        else:
            # Orca ends an utterance with a full stop of its own.
            words = spoken.rstrip(".")
            print("Orca said: %s (%d words)" % (words, len(words.split())))
            if not any(word.isdigit() for word in words.split()):
                failures.append("the points are said")
            if any(mark in words for mark in ".!-():"):
                failures.append("nothing is spelled out (%s)" % words)
            if len(words.split()) > 6:
                failures.append("the grade is short (%s)" % words)
            if words.lower().startswith("notification"):
                failures.append("no role word before the grade")
            braille = [text for kind, text in said_since(log, graded[:-7]) if kind == "BRAILLE LINE"]
            if words not in braille:
                failures.append("the braille line shows the grade (%s)" % braille)
        for failure in failures:
            print("FAIL: " + failure)
        return 1 if failures else 0
    finally:
        session.stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
