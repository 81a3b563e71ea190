# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that drive a program's window on a real X server,
# the X11 build's or the Windows build's under Wine: the helpers they share.
# `main` holds the main window's id.

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints the first visible window whose title matches PATTERN, if there is
# one. Never `search --sync`: a window that closes while xdotool walks the
# tree (the save dialog, just answered) ends that search with BadWindow.
titled_window() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

# Prints the first visible window whose title matches PATTERN, waiting up to
# SECONDS (20 by default) for it.
window_titled() { wait_until "${2:-20}" titled_window "$1"; }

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
