#!/usr/bin/python3
"""Follows the window as a screen reader does, over the accessibility bus (AT-SPI, pyatspi).

Starts the program, types two lines into the input, converts them, then presses Tab through the
window, noting the focused part the bus reports after each, and reads the preview's text whole,
by line and by word. Fails (exit status 1) when the window is not the one frame, a focused part
has no name, or the preview does not read as the text typed. Under Xvfb without a window manager
the bus reports little of the focus (the tab bar's current tab only); the focus itself is checked
inside the program by test_accessibility.

Run it with a display and a screen reader's bus (the system Python, which has pyatspi):
  tests/run-under-xvfb.sh tests/run-with-screen-reader-bus.sh \
      /usr/bin/python3 tests/app/screen_reader_walk.py build/src/app/rainquill
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

FIRST_LINE = "gradient preview text"
SECOND_LINE = "second line"
TAB_STOPS = 8


def find_application(name, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.5)
    return None


def walk(node, visit, depth=0):
    visit(node, depth)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, visit, depth + 1)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def main():
    program = sys.argv[1]
    failures = []
    config = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=config, LANGUAGE="zh_CN", LC_ALL="C.UTF-8")
    window_process = subprocess.Popen([program], env=env)
    try:
        app = find_application("rainquill")
        if app is None:
            print("the program never appeared on the accessibility bus")
            return 1
        time.sleep(3)  # the preview module loads once the window is on screen
        # No window manager activates the window here: it is given the keyboard directly.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                        str(window_process.pid), "windowfocus"], check=False)
        time.sleep(0.5)

        frames = []
        panels = []

        def note(node, depth):
            role = node.getRoleName()
            if role == "frame":
                frames.append(node)
            if role == "panel" and node.name:
                panels.append(node.name)

        walk(app, note)
        print("frames:", [f.name for f in frames])
        print("named panels:", panels)
        if len(frames) != 1:
            failures.append("%d frames, not the one window" % len(frames))

        announced = []

        def on_focus(event):
            if event.type.startswith("object:state-changed:focused") and event.detail1 != 1:
                return
            source = event.source
            entry = (source.name, source.getRoleName())
            if not announced or announced[-1] != entry:
                announced.append(entry)

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused", "focus:")

        inputs = []
        walk(app, lambda n, d: inputs.append(n) if n.name == "原文" and
             n.getRoleName() == "text" else None)
        if not inputs:
            print("no input pane named 原文 found")
            return 1

        def drive():
            # As a reader's user would reach it; the focus starts on the style list.
            inputs[0].queryComponent().grabFocus()
            time.sleep(0.5)
            subprocess.run(["xdotool", "type", "--delay", "20", FIRST_LINE], check=True)
            key("Return")
            subprocess.run(["xdotool", "type", "--delay", "20", SECOND_LINE], check=True)
            GLib.timeout_add(700, tab_through)
            return False

        def note_focused():
            # The focus as a reader finds it when it asks (the focus events need an active
            # window, which a display without a window manager never gives).
            focused = []
            app.clearCache()  # states are otherwise kept from the last event that told them
            walk(app, lambda n, d: focused.append(n) if
                 n.getState().contains(pyatspi.STATE_FOCUSED) else None)
            for node in focused[-1:]:
                entry = (node.name, node.getRoleName())
                if not announced or announced[-1] != entry:
                    announced.append(entry)

        def tab_through(count=[0]):
            note_focused()
            key("Tab")
            time.sleep(0.3)
            note_focused()
            count[0] += 1
            if count[0] == 2:  # the convert button, after the background button
                key("space")
            if count[0] < TAB_STOPS:
                return True
            GLib.timeout_add(1500, pyatspi.Registry.stop)
            return False

        GLib.timeout_add(500, drive)
        GLib.timeout_add(60000, pyatspi.Registry.stop)
        pyatspi.Registry.start()

        print("focus on Tab:")
        for name, role in announced:
            print("   %s (%s)" % (name, role))
        if not announced:
            failures.append("no focus reported")
        for name, role in announced:
            if not name:
                failures.append("a %s announced without a name" % role)

        previews = []
        walk(app, lambda n, d: previews.append(n) if n.name == "预览" and
             n.getRoleName() in ("document frame", "document", "text") else None)
        if not previews:
            failures.append("no preview document found")
        else:
            text = previews[0].queryText()
            whole = text.getText(0, -1)
            print("preview reads:", repr(whole))
            line = text.getTextAtOffset(len(FIRST_LINE) + 3,
                                        pyatspi.TEXT_BOUNDARY_LINE_START)
            word = text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START)
            print("line at the second line:", repr(line[0]), " word at offset 2:", repr(word[0]))
            if FIRST_LINE not in whole or SECOND_LINE not in whole:
                failures.append("the preview does not read as the text typed")
            if SECOND_LINE not in line[0]:
                failures.append("the preview's second line reads %r" % (line[0],))
            if word[0].strip() != "gradient":
                failures.append("the preview's first word reads %r" % (word[0],))
    finally:
        window_process.terminate()
        window_process.wait(30)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
