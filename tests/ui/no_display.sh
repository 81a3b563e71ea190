#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no display, for each of Linux's window systems, the
# program says in one Russian line that it needs a graphical session, and
# ends with status 1: no abort, no core dump, none of Qt's English words.
# Usage: no_display.sh PROGRAM
program=$1
status=0
# "default": the one Qt picks itself.
for platform in default xcb wayland; do
    choice="QT_QPA_PLATFORM=$platform"
    [ "$platform" = default ] && choice="-u QT_QPA_PLATFORM"
    runtime=$(mktemp -d)
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY $choice XDG_RUNTIME_DIR="$runtime" "$program" 2>&1 < /dev/null)
    code=$?
    expected="htmlpage: программе нужен графический сеанс: не удалось подключиться к дисплею."
    if [ "$code" -ne 1 ] || [ "$out" != "$expected" ]; then
        printf 'FAIL: on %s, status %s and:\n%s\n' "$platform" "$code" "$out"
        status=1
    fi
    rmdir "$runtime"
done
[ "$status" -eq 0 ] && echo "PASS: without a display the program says so and ends"
exit $status
