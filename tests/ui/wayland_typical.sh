#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program as a native Wayland client, in weston (nested in the X
# server that xvfb-run makes, the one backend here with a seat for input),
# driven by keyboard alone: a letter typed into the head, Tab to the save
# button, Return, a name typed into the save dialog, Return. The saved page
# must hold the letter. Usage (under xvfb-run and dbus-run-session):
# wayland_typical.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
source "$(dirname "$0")/../support/wait.sh"
# Which window weston has made active, from the accessibility bus.
active() { /usr/bin/python3 -B "$(dirname "$0")/atspi_wait.py" "$(basename "$program")" "$1"; }
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && cat "$work/program.log" >&2
    exit 1
}

weston --backend=x11-backend.so --use-pixman --socket=htmlpage-test --width=1024 --height=768 \
    > "$work/weston.log" 2>&1 &
pids+=($!)
wait_until 10 test -S "$XDG_RUNTIME_DIR/htmlpage-test" || fail "weston did not start: $(cat "$work/weston.log")"

# Wayland only: without the wayland plugin Qt stops here, it does not fall
# back to X.
(cd "$work" && WAYLAND_DISPLAY=htmlpage-test QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    exec "$program") > "$work/program.log" 2>&1 &
pids+=($!)
active frame || fail "the window never became active$(kill -0 "${pids[1]}" 2> /dev/null || echo ': the program ended')"
# No window manager: keys go where the pointer is, weston's window.
xdotool mousemove 512 384

# The head box has the focus at start; eleven Tabs lead to the save button.
xdotool key --delay 100 x
for _ in $(seq 11); do xdotool key --delay 100 Tab; done
xdotool key Return
active dialog || fail "no save dialog"
xdotool type --delay 50 "$work/page"
xdotool key Return
wait_until 5 test -s "$work/page.html" || fail "no page was saved"
printf '\xEF\xBB\xBFx<!DOCTYPE html>\r\n' > "$work/expected"
cmp -n "$(stat -c %s "$work/expected")" "$work/expected" "$work/page.html" ||
    fail "the page begins: $(head -c 40 "$work/page.html" | od -c)"
echo "PASS: on Wayland the window took typed text and saved it"
