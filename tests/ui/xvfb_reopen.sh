#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A saved page given on the command line, as a file manager's "Open with"
# gives it: the real program opens it, the save dialog offers its name, and
# Return saves it back unchanged, to the byte.
# Usage (a display must be set, as under xvfb-run): xvfb_reopen.sh PROGRAM
set -euo pipefail

program=$1
typical_page=$(realpath "$(dirname "$0")/../support/typical_page")
source "$(dirname "$0")/xvfb_session.sh"

"$typical_page" > "$work/Моя страница.html"
cp "$work/Моя страница.html" "$work/expected"
before=$(stat -c %i "$work/Моя страница.html")
start_program "$program" "$work/Моя страница.html"

click 156 420
dialog=$(dialog_window) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Return
replaced() { [ "$(stat -c %i 'Моя страница.html')" != "$before" ]; }
wait_until 10 replaced || fail "the page was not saved again"
cmp expected 'Моя страница.html' || fail "the page changed: $(od -c 'Моя страница.html' | head -n 20)"
[ "$(ls -A | sort | tr '\n' ' ')" = "expected Моя страница.html " ] || fail "other files: $(ls -A)"
echo "PASS: the page opened from the command line was saved back unchanged"
