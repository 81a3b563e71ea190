# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that drive a program's window on a real X server,
# the X11 build's or the Windows build's under Wine: the helpers they share.
# `main` holds the main window's id.

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints the first visible window other than the main one, if there is one.
other_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '.' 2> /dev/null); do
        [ "$id" != "$main" ] && echo "$id" && return 0
    done
    return 1
}

# Prints the first visible window other than the main one, waiting up to
# SECONDS (10 by default) for it. Matched by class: a Windows dialog under
# Wine has no title.
dialog_window() { wait_until "${1:-10}" other_window; }
