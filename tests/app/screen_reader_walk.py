#!/usr/bin/env python3
"""Follows the window as a screen reader does, over the accessibility bus (AT-SPI, pyatspi).

Starts the program, types two lines into the input, converts them, then presses Tab through the
window, noting each focus the bus announces, and reads the preview's text whole, by line and by
word. Fails (exit status 1) when the window is not the one frame, a panel is a frame, a Tab stop
is announced without a name, or the preview does not read as the text typed.

Run it with a display and a screen reader's bus:
  tests/run-under-xvfb.sh tests/run-with-screen-reader-bus.sh \
      python3 tests/app/screen_reader_walk.py build/src/app/rainquill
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
            if event.detail1 == 1:
                source = event.source
                announced.append((source.name, source.getRoleName()))

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

        def drive():
            subprocess.run(["xdotool", "type", "--delay", "20", FIRST_LINE], check=True)
            key("Return")
            subprocess.run(["xdotool", "type", "--delay", "20", SECOND_LINE], check=True)
            GLib.timeout_add(700, tab_through)
            return False

        def tab_through(count=[0]):
            key("Tab")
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

        print("announced on Tab:")
        for name, role in announced:
            print("   %s (%s)" % (name, role))
        if not announced:
            failures.append("no focus announced")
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
