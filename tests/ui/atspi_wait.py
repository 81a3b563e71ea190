#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits until a program's window with the given role is the active one, as
the accessibility bus reports it: on Wayland the one sign, seen from outside,
that the compositor has shown the window and keys now reach it.
Usage (under dbus-run-session, the program started with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1): atspi_wait.py NAME ROLE [SECONDS]
Exit status 0 once it is, 1 when the time is up."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_support import applications  # noqa: E402


def active_window(name, role):
    for app in applications(name):
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if (window is not None and window.get_role() == role
                    and window.get_state_set().contains(Atspi.StateType.ACTIVE)):
                return window
    return None


def main():
    # A role by AT-SPI's own value ("frame" is Atspi.Role.FRAME): its name
    # differs between releases.
    name, role_name = sys.argv[1], sys.argv[2]
    role = getattr(Atspi.Role, role_name.upper().replace(" ", "_"))
    deadline = time.time() + (float(sys.argv[3]) if len(sys.argv) > 3 else 30)
    while time.time() < deadline:
        if active_window(name, role) is not None:
            return 0
        time.sleep(0.2)
    print("no active %s of %s within the time" % (role_name, name), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
