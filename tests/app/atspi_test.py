#!/usr/bin/python3
"""Every window in every shipped language as a screen reader reads it: through the AT-SPI bus, from
outside the program, under a real X server.

For each window (and each page of the products window) on screen:
  - no two controls share a name, and none is without one;
  - no control is exposed that is not on screen (a hidden strip past the window's edge);
  - every field exposes the text it shows.

    atspi_test.py APP_PREVIEW SETTINGS_DIR

Runs inside its own session bus (dbus-run-session) and starts its own X server.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

LANGUAGES = ["ENGLISH", "GERMAN", "FRENCH", "SPANISH", "ITALIAN", "DUTCH"]
WINDOWS = ["MainForm", "AboutBox", "FormKV", "FormFileCache", "FormZLM", "FormHelpNS", "FormMRX",
           "FormTDS", "FormStats", "FormHLPmac", "FormAvgFile", "FormProd 0", "FormProd 1",
           "FormProd 2", "FormProd 3", "FormHLPpq"]
CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
            pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
            pyatspi.ROLE_COMBO_BOX}
FIELDS = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON}
SLACK = 2  # pixels a control may reach past the window's edge (its frame)


def xcb_asan_options():
    """The sanitizer build's options for a program on a real X display. The X keyboard library copies
    a server reply that has no NUL at its end with strndup, within its length; AddressSanitizer's
    strict string checks read on to a NUL and report it, so they are left out here only."""
    options = os.environ.get("ASAN_OPTIONS", "").split(":")
    return ":".join(o for o in options if o and not o.startswith("strict_string_checks"))


def free_display():
    if os.environ.get("MEMQUILL_TEST_DISPLAY"):
        return os.environ["MEMQUILL_TEST_DISPLAY"].lstrip(":")
    for n in range(150, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return str(n)
    sys.exit("no free X display number")


def read_line(process, seconds):
    """A line of the program's answer, or None after `seconds`."""
    deadline = time.monotonic() + seconds
    line = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 0.2)
        if not ready:
            continue
        c = os.read(process.stdout.fileno(), 1)  # unbuffered: select sees what is still unread
        if not c:
            return None
        if c == b"\n":
            return line.decode("utf-8")
        line += c
    return None


def application(pid, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.3)
    return None


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_VISIBLE) and states.contains(pyatspi.STATE_SHOWING)


def walk(node, found):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        found.append(child)
        walk(child, found)


def window_of(app, title, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == title and showing(w):
                return w
        time.sleep(0.2)
    return None


def inspect(window, texts):
    """The faults of one window on screen."""
    faults = []
    wx, wy, ww, wh = extents(window)
    nodes = []
    walk(window, nodes)
    names = {}
    exposed_texts = []
    for node in nodes:
        if not showing(node):
            continue
        role = node.getRole()
        label = f"{node.getRoleName()} '{node.name}'"
        x, y, w, h = extents(node)
        if w > 0 and h > 0 and (x < wx - SLACK or y < wy - SLACK or x + w > wx + ww + SLACK
                                or y + h > wy + wh + SLACK):
            faults.append(f"{label} is exposed but lies outside the window")
            continue
        if role not in CONTROLS:
            continue
        name = node.name.strip()
        if not name:
            faults.append(f"a {node.getRoleName()} has no name")
        else:
            names.setdefault(name, 0)
            names[name] += 1
        if role in FIELDS:
            try:
                text = node.queryText()
                exposed_texts.append(text.getText(0, text.characterCount))
            except NotImplementedError:
                faults.append(f"{label} exposes no text")
    for name, count in sorted(names.items()):
        if count > 1:
            faults.append(f"{count} controls share the name '{name}'")
    for shown in texts:
        if shown in exposed_texts:
            exposed_texts.remove(shown)
        else:
            faults.append(f"a field shows '{shown}' but exposes no such value")
    return faults


def main():
    app_preview, settings_dir = sys.argv[1], sys.argv[2]
    tmp = tempfile.mkdtemp()
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = 0
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.1)
        shipped = open(os.path.join(settings_dir, "mquil.ini"), encoding="utf-8").read()
        for language in LANGUAGES:
            folder = os.path.join(tmp, language)
            os.makedirs(folder)
            with open(os.path.join(folder, "mquil.ini"), "w", encoding="utf-8") as f:
                f.write(re.sub(r"(?m)^Language=ENGLISH$", f"Language={language}", shipped))
            env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb",
                       ASAN_OPTIONS=xcb_asan_options(),
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", MEMQUILL_WINDOWS_DIR=folder, HOME=tmp,
                       XDG_CONFIG_HOME=os.path.join(tmp, "config"), LC_ALL="C")
            program = subprocess.Popen([app_preview, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, env=env, cwd=tmp)
            try:
                if read_line(program, 30) != "ready":
                    print(f"FAIL {language}: the program did not start")
                    failures += 1
                    continue
                app = application(program.pid)
                if app is None:
                    print(f"FAIL {language}: the program is not on the accessibility bus")
                    failures += 1
                    continue
                for window in WINDOWS:
                    program.stdin.write(f"show {window}\n".encode())
                    program.stdin.flush()
                    answer = read_line(program, 30)
                    if not answer or not answer.startswith("shown\t"):
                        print(f"FAIL {language} {window}: no answer ({answer})")
                        failures += 1
                        continue
                    _, title, *texts = answer.split("\t")
                    node = window_of(app, title)
                    if node is None:
                        print(f"FAIL {language} {window}: no window '{title}' on the bus")
                        failures += 1
                        continue
                    faults = inspect(node, texts)
                    for fault in faults:
                        print(f"FAIL {language} {window}: {fault}")
                    failures += len(faults)
                program.stdin.write(b"quit\n")
                program.stdin.flush()
                program.wait(timeout=20)
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    checked = len(LANGUAGES) * len(WINDOWS)
    print(f"{checked} windows checked, {failures} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
