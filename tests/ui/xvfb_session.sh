# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that drive the real program on a real X server: a
# scratch folder and home of their own, the program started there, and the
# helpers they share. The display must be set, as under xvfb-run.

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindows.sh"

# xdotool types Cyrillic only when the locale's characters are UTF-8.
[ "$(locale charmap 2> /dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
work=$(mktemp -d)
# The dialog keeps its history in the user's settings: not in the real ones.
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime XDG_STATE_HOME=$home/state
mkdir -m 700 "$XDG_RUNTIME_DIR"
pid=
main=
finish() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    rm -rf "$work" "$home"
}
trap finish EXIT

# Starts the program in the scratch folder (the command may put something
# before it, such as prlimit) and waits for its window.
start_program() {
    cd "$work"
    # No desktop: Qt's own save dialog, which xdotool can type into.
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
    QT_QPA_PLATFORM=xcb "$@" &
    pid=$!
    main=$(window_titled '^Form1$') || fail "no window"
    xdotool windowfocus --sync "$main"
}

click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# Clicks «СОХРАНИТЬ САЙТ» and answers the save dialog with a name.
save_as() {
    click 156 420
    local dialog
    dialog=$(dialog_window) || fail "no save dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 10 "$1"
    xdotool key Return
}
