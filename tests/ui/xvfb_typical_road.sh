#!/bin/bash
# The typical road through the real program on a real X server: typed into
# and clicked by xdotool as a user would, down to the saved file's bytes.
# Usage (a display must be set, as under xvfb-run): xvfb_typical_road.sh PROGRAM
set -euo pipefail

program=$1
map_cyrillic_keys=$(realpath "$(dirname "$0")/../../scripts/map-cyrillic-keys")
typical_page=$(realpath "$(dirname "$0")/../support/typical_page")
work=$(mktemp -d)
# The dialog keeps its history in the user's settings: not in the real ones.
home=$(mktemp -d)
export XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pid=
finish() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    rm -rf "$work" "$home"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to ten seconds for a visible window other than the main one.
dialog_window() {
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name '.' 2> /dev/null); do
            [ "$id" != "$main" ] && echo "$id" && return 0
        done
        sleep 0.1
    done
    return 1
}

cd "$work"
# No desktop: Qt's own save dialog, which xdotool can type into.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
QT_QPA_PLATFORM=xcb "$program" &
pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no window"
xdotool windowfocus --sync "$main"
# While the program is connected: Xvfb resets its keys when its last client leaves.
"$map_cyrillic_keys" 'Привет' 'Текст'

click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

click 60 19                            # Текст1
xdotool type --delay 30 'Привет'
click 180 19                           # ТИП1: Down opens the list, on its first entry
xdotool key Down Down Down Return      # "Большой заголовок"
click 37 49                            # Button1
click 150 120                          # АБЗАЦ
xdotool type --delay 30 'Текст'
click 90 179                           # chb
click 20 209                           # РазмерШрифта
xdotool key ctrl+a
xdotool type --delay 30 '14'
click 37 179                           # АБЗАЦКНОПКА
click 156 420                          # Button2

dialog=$(dialog_window) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$work/index"
xdotool key Return

for _ in $(seq 100); do
    [ -s index.html ] && break
    sleep 0.1
done
[ -s index.html ] || fail "index.html was not written"

"$typical_page" > expected.html

cmp expected.html index.html || fail "the saved page differs: $(od -c index.html | head -n 20)"
[ "$(ls -A | sort | tr '\n' ' ')" = "expected.html index.html " ] || fail "other files left: $(ls -A)"
echo "PASS: the typical road saved the expected page"
