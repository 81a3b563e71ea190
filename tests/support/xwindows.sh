# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that drive a program's window on a real X server,
# the X11 build's or the Windows build's under Wine: the helpers they share.
# `main` holds the main window's id.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints the first visible window other than the main one, waiting up to
# SECONDS (10 by default) for it. Matched by class: a Windows dialog under
# Wine has no title.
dialog_window() {
    local tries=$((${1:-10} * 10))
    for _ in $(seq "$tries"); do
        for id in $(xdotool search --onlyvisible --classname '.' 2> /dev/null); do
            [ "$id" != "$main" ] && echo "$id" && return 0
        done
        sleep 0.1
    done
    return 1
}
