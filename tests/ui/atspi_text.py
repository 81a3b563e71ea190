#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of an opened page's body, through AT-SPI: the
text the page holds, in its own offsets, although the body keeps a long
line in pieces; the first deletion, a typed key and a Backspace reported at the offset
where they happened; and a line selected with its break, of another form than the
one before it, typed over and undone, told so that a screen reader that applies each change
holds the text.
Usage (under xvfb-run and dbus-run-session): atspi_text.py PROGRAM"""

import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_support import applications, fail, find, wait_for  # noqa: E402

HEAD = "<!DOCTYPE html>\n<html>\n<head><title>Страница</title></head>\n<body>\n"
# LF breaks but the last, and a line long enough to be held in many pieces.
BODY = "<p>Начало</p>\n" + "<p>" + "Съешь же ещё этих мягких булок. " * 300 + "</p>\n<p>Конец</p>\r\n"
TAIL = "</body>\n</html>\n"


def body_box(name):
    """The body box of the application named `name`, if it is on the bus."""
    for app in applications(name):
        box = find(app, "Тело страницы")
        if box is not None:
            return box
    return None


def changes_after(keys):
    """Sends keys, then collects the text changes the bus tells until it
    has been quiet for a second and a half: (kind, offset, length, text)."""
    changes = []

    def on_change(event):
        changes.append((event.type, event.detail1, event.detail2, event.any_data))

    kinds = ["object:text-changed:insert", "object:text-changed:delete"]
    listener = Atspi.EventListener.new(on_change)
    for kind in kinds:
        listener.register(kind)
    subprocess.run(["xdotool", "key", "--delay", "150"] + keys, check=True)
    loop = GLib.MainLoop()
    deadline = time.time() + 15
    last = [0, time.time()]

    def quiet():
        if len(changes) != last[0]:
            last[:] = [len(changes), time.time()]
        if time.time() - last[1] > 1.5 or time.time() > deadline:
            loop.quit()
            return False
        return True

    GLib.timeout_add(100, quiet)
    loop.run()
    for kind in kinds:
        listener.deregister(kind)
    return changes


def told_after(keys, text):
    """`text` changed as the bus tells after the keys."""
    for kind, offset, length, data in changes_after(keys):
        if kind.endswith("insert"):
            text = text[:offset] + data + text[offset:]
        else:
            text = text[:offset] + text[offset + length:]
    return text


def main():
    program = sys.argv[1]
    page = os.path.join(tempfile.mkdtemp(), "page.html")
    with open(page, "w", encoding="utf-8", newline="") as f:
        f.write(HEAD + BODY + TAIL)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    env.pop("XDG_CURRENT_DESKTOP", None)
    process = subprocess.Popen([program, page], env=env)
    try:
        body = wait_for(process, lambda: body_box(os.path.basename(program)))
        if body is None:
            fail("the body box never showed up on the accessibility bus")
        if Atspi.Text.get_character_count(body) != len(BODY):
            fail("the body has %d characters, not %d" % (Atspi.Text.get_character_count(body), len(BODY)))
        if Atspi.Text.get_text(body, 0, -1) != BODY:
            fail("the body is read as %r" % Atspi.Text.get_text(body, 0, -1)[:200])
        at = BODY.index("Съешь") + 3000
        if Atspi.Text.get_text(body, at, at + 40) != BODY[at:at + 40]:
            fail("the text at %d is read as %r" % (at, Atspi.Text.get_text(body, at, at + 40)))

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        # Into the body box (from the head): its first change a deletion,
        # which is told as every later one is; then what it took typed back.
        subprocess.run(["xdotool", "key", "--delay", "200", "Tab"], check=True)
        seen = changes_after(["ctrl+Home", "Delete", "less"])
        expected = [("object:text-changed:delete", 0, 1), ("object:text-changed:insert", 0, 1, "<")]
        got = [s[:4] if s[0].endswith("insert") else s[:3] for s in seen]
        if got != expected:
            fail("the first deletion and the key after it are reported as %r, not %r" % (got, expected))
        # To the end, then a key and a Backspace.
        subprocess.run(["xdotool", "key", "--delay", "200", "ctrl+End"], check=True)
        at_end = wait_for(process, lambda: Atspi.Text.get_caret_offset(body) == len(BODY) or None, 10)
        if not at_end:
            fail("the caret at the end is read at %d, not %d" % (Atspi.Text.get_caret_offset(body), len(BODY)))
        seen = changes_after(["x", "BackSpace"])
        expected = [("object:text-changed:insert", len(BODY), 1, "x"),
                    ("object:text-changed:delete", len(BODY), 1)]
        got = [s[:4] if s[0].endswith("insert") else s[:3] for s in seen]
        if got != expected:
            fail("the key and the Backspace are reported as %r, not %r" % (got, expected))
        # The last line with its CR LF, typed over (the LF before it stays),
        # then undone: each told as the text has it.
        text = BODY
        for keys in (["ctrl+End", "Up", "Home", "shift+Down"], ["y"], ["ctrl+z"]):
            text = told_after(keys, text)
            now = Atspi.Text.get_text(body, 0, -1)
            if text != now or Atspi.Text.get_character_count(body) != len(now):
                fail("after %s the changes told make %r, the body reads %r" % (keys, text[:80], now[:80]))
        if text != BODY:
            fail("undone, the body reads %r" % text[:80])
        print("PASS: the body is read as the page holds it, in its offsets, changes included")
    finally:
        process.terminate()
        process.wait()


main()
