#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a file size limit (prlimit --fsize, as ulimit -f
# sets it): a save past the limit must fail in the error box, the earlier
# page whole and nothing else left, and the window go on, with its texts.
# Usage (a display must be set, as under xvfb-run): xvfb_file_size_limit.sh PROGRAM
set -euo pipefail

program=$1
source "$(dirname "$0")/xvfb_session.sh"

printf 'the earlier page' > "$work/index.html"
start_program prlimit --fsize=100 "$program"
save_as "$work/index"

box=$(window_titled '^htmlpage$') ||
    fail "no error box$(kill -0 "$pid" 2> /dev/null || echo ': the program ended')"
xdotool windowfocus --sync "$box"
xdotool key Return
box_gone() { ! xdotool search --onlyvisible --name '^htmlpage$' > /dev/null 2>&1; }
wait_until 10 box_gone || fail "the error box stayed"
kill -0 "$pid" 2> /dev/null || fail "the program ended"
xdotool search --onlyvisible --name '^Form1$' > /dev/null || fail "the window is gone"
[ "$(cat index.html)" = 'the earlier page' ] || fail "the earlier page changed: $(head -c 200 index.html)"
[ "$(ls -A)" = index.html ] || fail "other files left: $(ls -A)"
echo "PASS: a save past the file size limit failed in the error box, and the program went on"
