# SPDX-License-Identifier: GPL-3.0-or-later
"""What the AT-SPI tests share: finding the program's application and its
controls on the accessibility bus, as a screen reader does."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def applications(name):
    """The applications on the bus named `name`."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            yield app


def find(node, name):
    """The first descendant of `node` named `name`, or None."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_name() == name:
            return child
        found = find(child, name)
        if found is not None:
            return found
    return None


def wait_for(process, look, seconds=20):
    """What `look` finds, asked until it finds something, for up to
    `seconds`; fails at once, with its status, where the program ends
    first. None where nothing was found in time."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process.poll() is not None:
            fail("the program ended with status %d before it showed up" % process.returncode)
        found = look()
        if found is not None:
            return found
        time.sleep(0.2)
    return None
