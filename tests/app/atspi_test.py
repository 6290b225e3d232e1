#!/usr/bin/python3
"""Every window in a shipped language as a screen reader reads it: through the AT-SPI bus, from
outside the program, under a real X server.

For each window of WINDOWS (and each page of the products window) on screen, the checks of its row:
  - inside: no control is exposed that is not on screen (a hidden strip past the window's edge);
  - named: no two controls share a name, and none is without one;
  - values: every field exposes the text it shows.

    atspi_test.py APP_PREVIEW SETTINGS_DIR [SECTION...]

SECTION is a language section of SETTINGS_DIR/mquil.ini (ENG, GER, ...); without one, every
language section of the file, one after the other. ctest runs one language per test.

Runs itself again inside a session bus of its own (dbus-run-session), with a runtime folder of its
own for the accessibility bus's socket, so that tests running at once never share a bus; and
starts its own X server. Nothing waits for a
fixed time: each wait ends as soon as what it waits for is there (the program's answer, the window
on the bus), woken by the bus's events, and fails after a bounded time.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass



def in_own_session():
    """This script run again in a session bus and a runtime folder of its own: the accessibility bus
    puts its socket into the runtime folder under one name, which tests at once would share."""
    runtime = tempfile.mkdtemp(prefix="memquill-atspi-")  # private to the user, as the folder must be
    env = dict(os.environ, MEMQUILL_ATSPI_SESSION="1", XDG_RUNTIME_DIR=runtime)
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                               env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__" and not os.environ.get("MEMQUILL_ATSPI_SESSION"):
    sys.exit(in_own_session())

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
            pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
            pyatspi.ROLE_COMBO_BOX}
FIELDS = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON}
SLACK = 2  # pixels a control may reach past the window's edge (its frame)
WAKE_MS = 50  # a wait re-checks at least this often when no event comes


@dataclass
class Shown:
    """A window on screen as a screen reader reads it."""
    node: object    # the window's accessible
    box: tuple      # its x, y, width, height on the desktop
    controls: list  # the controls inside it, each (node, role, name)
    outside: list   # what is exposed outside it, each as a fault
    texts: list     # what its fields show, as the program says


def check_inside(shown, faults):
    """Nothing exposed lies outside the window."""
    faults.extend(shown.outside)


def check_named(shown, faults):
    """Every control has a name, and no two share one."""
    names = {}
    for node, role, name in shown.controls:
        if not name:
            faults.append(f"a {node.getRoleName()} has no name")
        else:
            names[name] = names.get(name, 0) + 1
    for name, count in sorted(names.items()):
        if count > 1:
            faults.append(f"{count} controls share the name '{name}'")


def check_values(shown, faults):
    """Every text a field shows is exposed by a field."""
    exposed = []
    for node, role, name in shown.controls:
        if role in FIELDS:
            try:
                text = node.queryText()
                exposed.append(text.getText(0, text.characterCount))
            except NotImplementedError:
                faults.append(f"{node.getRoleName()} '{node.name}' exposes no text")
    for text in shown.texts:
        if text in exposed:
            exposed.remove(text)
        else:
            faults.append(f"a field shows '{text}' but exposes no such value")


EVERY_CHECK = (check_inside, check_named, check_values)


@dataclass
class Window:
    """A row of the table: a window of the registry (app-preview's "show NAME [PAGE]") and what is
    read of it."""
    name: str
    page: int = None
    checks: tuple = EVERY_CHECK

    def label(self):
        return self.name if self.page is None else f"{self.name} {self.page}"


WINDOWS = [
    Window("MainForm"),
    Window("AboutBox"),
    Window("FormKV"),
    Window("FormFileCache"),
    Window("FormZLM"),
    Window("FormHelpNS"),
    Window("FormMRX"),
    Window("FormTDS"),
    Window("FormStats"),
    Window("FormHLPmac"),
    Window("FormAvgFile"),
    Window("FormProd", 0),
    Window("FormProd", 1),
    Window("FormProd", 2),
    Window("FormProd", 3),
    Window("FormHLPpq"),
]


def language_sections(settings_file):
    """The language sections of a settings file, in its order: those with the main window's first
    text (A1); the settings and the product pages have none."""
    sections, section = [], None
    with open(settings_file, encoding="utf-8") as f:
        for line in f:
            header = re.match(r"\s*\[([^\]]+)\]", line)
            if header:
                section = header.group(1)
            elif section and re.match(r"\s*A1\s*=", line) and section not in sections:
                sections.append(section)
    return sections


def xcb_asan_options():
    """The sanitizer build's options for a program on a real X display. The X keyboard library copies
    a server reply that has no NUL at its end with strndup, within its length; AddressSanitizer's
    strict string checks read on to a NUL and report it, so they are left out here only."""
    options = os.environ.get("ASAN_OPTIONS", "").split(":")
    return ":".join(o for o in options if o and not o.startswith("strict_string_checks"))


def start_x_server():
    """An X server on a display number of its own choosing (so that tests running at once never
    pick the same one), and that number once it accepts clients; None when it does not start."""
    if os.environ.get("MEMQUILL_TEST_DISPLAY"):
        return None, os.environ["MEMQUILL_TEST_DISPLAY"].lstrip(":")
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = read_line(read_end, 30)
    os.close(read_end)
    return xvfb, number


def read_line(fd, seconds):
    """A line from a file descriptor, or None after `seconds` or at its end."""
    deadline = time.monotonic() + seconds
    line = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        c = os.read(fd, 1)  # unbuffered: select sees what is still unread
        if not c:
            return None
        if c == b"\n":
            return line.decode("utf-8")
        line += c
    return None


def wait_for(condition, seconds):
    """condition()'s value once it is true, or None after `seconds`. It is checked again whenever
    an event of the bus arrives, and at least every WAKE_MS."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        woken = []
        timer = GLib.timeout_add(WAKE_MS, lambda: woken.append(True))  # None: the timer runs once
        context.iteration(True)  # sleeps until an event or the timer
        if not woken:
            GLib.source_remove(timer)


def application(pid):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None
    return wait_for(find, 20)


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


def window_of(app, title):
    def find():
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == title and showing(w):
                return w
        return None
    return wait_for(find, 10)


def read_window(node, texts):
    """The window as a screen reader reads it: the controls on screen inside it, and the faults of
    those outside."""
    shown = Shown(node, extents(node), [], [], texts)
    wx, wy, ww, wh = shown.box
    nodes = []
    walk(node, nodes)
    for child in nodes:
        if not showing(child):
            continue
        x, y, w, h = extents(child)
        if w > 0 and h > 0 and (x < wx - SLACK or y < wy - SLACK or x + w > wx + ww + SLACK
                                or y + h > wy + wh + SLACK):
            shown.outside.append(f"{child.getRoleName()} '{child.name}' is exposed but lies outside the window")
            continue
        role = child.getRole()
        if role in CONTROLS:
            shown.controls.append((child, role, child.name.strip()))
    return shown


def check_language(app_preview, settings_dir, section, display, tmp):
    """The faults of every window in one language, each as "WINDOW: fault"."""
    folder = os.path.join(tmp, section)
    os.makedirs(folder)
    shipped = open(os.path.join(settings_dir, "mquil.ini"), encoding="utf-8").read()
    with open(os.path.join(folder, "mquil.ini"), "w", encoding="utf-8") as f:
        # The first three characters of the setting name the section.
        f.write(re.sub(r"(?m)^Language=.*$", f"Language={section}", shipped, count=1))
    env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", ASAN_OPTIONS=xcb_asan_options(),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", MEMQUILL_WINDOWS_DIR=folder, HOME=tmp,
               XDG_CONFIG_HOME=os.path.join(tmp, "config"), LC_ALL="C")
    program = subprocess.Popen([app_preview, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env, cwd=tmp)
    faults = []
    try:
        if read_line(program.stdout.fileno(), 30) != "ready":
            return ["the program did not start"]
        app = application(program.pid)
        if app is None:
            return ["the program is not on the accessibility bus"]
        for window in WINDOWS:
            command = f"show {window.name}" + ("" if window.page is None else f" {window.page}")
            program.stdin.write(f"{command}\n".encode())
            program.stdin.flush()
            answer = read_line(program.stdout.fileno(), 30)
            if not answer or not answer.startswith("shown\t"):
                faults.append(f"{window.label()}: no answer ({answer})")
                continue
            _, title, *texts = answer.split("\t")
            node = window_of(app, title)
            if node is None:
                faults.append(f"{window.label()}: no window '{title}' on the bus")
                continue
            shown = read_window(node, texts)
            for check in window.checks:
                found = []
                check(shown, found)
                faults.extend(f"{window.label()}: {fault}" for fault in found)
        program.stdin.write(b"quit\n")
        program.stdin.flush()
        program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return faults


def main():
    app_preview, settings_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sections = sys.argv[3:]
    if not sections:
        sections = language_sections(os.path.join(settings_dir, "mquil.ini"))
    # Events that wake a wait: a window shown, hidden or renamed, a control added or shown.
    pyatspi.Registry.registerEventListener(lambda event: None, "window:", "object:state-changed:showing",
                                           "object:children-changed", "object:property-change:accessible-name")
    tmp = tempfile.mkdtemp()
    xvfb, display = start_x_server()
    failures = 0
    try:
        if display is None:
            print("FAIL: the X server did not start")
            return 1
        for section in sections:
            for fault in check_language(app_preview, settings_dir, section, display, tmp):
                print(f"FAIL {section} {fault}")
                failures += 1
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"{len(sections) * len(WINDOWS)} windows checked in {', '.join(sections)}, {failures} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
