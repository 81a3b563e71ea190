#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of the real window, through AT-SPI: every
control's role and name (the caption first where there is one), the number
box's value, and what focus on the kind box announces.
Usage (under xvfb-run and dbus-run-session): atspi_window.py PROGRAM"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from atspi_support import fail, applications, wait_for  # noqa: E402

R = Atspi.Role
# role, name and, where it has one, value. Roles are compared as AT-SPI's
# own values: their names differ between releases ("push button" in
# Debian 12, "button" in 13).
EXPECTED = [
    (R.FRAME, "Form1", None),
    (R.PANEL, "Страница", None),
    (R.PANEL, "Добавление", None),
    (R.TEXT, "Начало страницы", None),
    (R.TEXT, "Тело страницы", None),
    (R.TEXT, "Конец страницы", None),
    (R.TEXT, "Текст элемента", None),
    (R.COMBO_BOX, "Вид элемента", None),
    (R.PUSH_BUTTON, "Добавить: добавить элемент", None),
    (R.TEXT, "Текст абзаца", None),
    (R.PUSH_BUTTON, "Добавить: добавить абзац", None),
    (R.CHECK_BOX, "Жирни: жирный абзац", None),
    (R.CHECK_BOX, "Курсив: абзац курсивом", None),
    (R.SPIN_BUTTON, "Размер шрифта абзаца в пикселях", 0.0),
    (R.PUSH_BUTTON, "СОХРАНИТЬ САЙТ: сохранить страницу", None),
]


def shown_application(name):
    """The application named `name` once it has a window on the bus."""
    return next((app for app in applications(name) if app.get_child_count() > 0), None)


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def value_of(node):
    return Atspi.Value.get_current_value(node) if "Value" in node.get_interfaces() else None


def text_of(node):
    return Atspi.Text.get_text(node, 0, -1) if "Text" in node.get_interfaces() else None


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    env.pop("XDG_CURRENT_DESKTOP", None)
    process = subprocess.Popen([program], env=env)
    try:
        app = wait_for(process, lambda: shown_application(os.path.basename(program)))
        if app is None:
            fail("the program never showed up on the accessibility bus")
        nodes = [app] + list(descendants(app))
        seen = [(n.get_role(), n.get_name(), value_of(n)) for n in nodes]
        for role, name, value in EXPECTED:
            matches = [s for s in seen if s[0] == role and s[1] == name]
            if not matches:
                fail("no %s named %r; seen: %r" % (Atspi.role_get_name(role), name,
                                                   [(Atspi.role_get_name(s[0]), s[1]) for s in seen if s[1]]))
            if value is not None and matches[0][2] != value:
                fail("%s %r has the value %r, not %r" % (Atspi.role_get_name(role), name, matches[0][2], value))

        # Focus moves to the kind box: what is announced is the object that
        # takes the focus, with its name, role and value.
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                source = event.source
                focused.append((source.get_role(), source.get_name(), text_of(source)))

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form1$"],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        # From the head box: the body, the tail, the element text, the kind.
        subprocess.run(["xdotool", "key", "--delay", "200", "Tab", "Tab", "Tab", "Tab"], check=True)
        # Events come through the main loop: run it until the kind box has the
        # focus, with room for a slow (sanitized) build, then a little longer
        # for a focus that would wrongly follow.
        loop = GLib.MainLoop()
        deadline = time.time() + 15

        def kind_box_focused():
            if (focused and focused[-1][0] == R.COMBO_BOX) or time.time() > deadline:
                GLib.timeout_add(300, loop.quit)
                return False
            return True

        GLib.timeout_add(100, kind_box_focused)
        loop.run()
        listener.deregister("object:state-changed:focused")
        if not focused:
            fail("no focus was announced")
        role, name, _ = focused[-1]
        if (role, name) != (R.COMBO_BOX, "Вид элемента"):
            fail("focus on the kind box is announced as %r, %r (all: %r)" % (name, Atspi.role_get_name(role), focused))
        combo = [n for n in nodes if n.get_role() == R.COMBO_BOX][0]
        values = [text_of(n) for n in descendants(combo)]
        if "Цитата" not in values:
            fail("the kind box's value is not read as «Цитата»: %r" % values)
        print("PASS: roles, names, values and the kind box's focus read as a screen reader reads them")
    finally:
        process.terminate()
        process.wait()


main()
