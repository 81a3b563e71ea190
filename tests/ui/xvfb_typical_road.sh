#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The typical road through the real program on a real X server: typed into
# and clicked by xdotool as a user would, down to the saved file's bytes.
# Usage (a display must be set, as under xvfb-run): xvfb_typical_road.sh PROGRAM
set -euo pipefail

program=$1
map_cyrillic_keys=$(realpath "$(dirname "$0")/../../scripts/map-cyrillic-keys")
typical_page=$(realpath "$(dirname "$0")/../support/typical_page")
source "$(dirname "$0")/xvfb_session.sh"

start_program "$program"
# The window is its desktop entry's: docks group it with the launcher.
entry=$(dirname "$0")/../../ui/platform/ru.htmlpage.htmlpage.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
window_class=$(xprop -id "$main" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
[ -n "$wm_class" ] && [ "$window_class" = "$wm_class" ] ||
    fail "the window's WM_CLASS class ($window_class) is not the entry's StartupWMClass ($wm_class)"
# While the program is connected: Xvfb resets its keys when its last client leaves.
"$map_cyrillic_keys" 'Привет' 'Текст'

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
save_as "$work/index"

wait_until 10 test -s index.html || fail "index.html was not written"

"$typical_page" > expected.html

cmp expected.html index.html || fail "the saved page differs: $(od -c index.html | head -n 20)"
[ "$(ls -A | sort | tr '\n' ' ')" = "expected.html index.html " ] || fail "other files left: $(ls -A)"
echo "PASS: the typical road saved the expected page"
