#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The typical road through the portable Windows program, under Wine on a
# real X server, by keyboard alone as a user could: a heading, a bold
# paragraph of size 14, a save through Windows' own dialog, compared to the
# byte; then a save onto a folder, which must show the error box captioned
# "htmlpage" and write nothing; then the saved page given on the command
# line, as Explorer's "Open with" gives it, saved back by Return in the
# dialog, to the byte. Cyrillic goes in through the clipboard: Wine reads
# the keyboard map once, and xdotool cannot type it.
# Usage (a display must be set, as under xvfb-run): wine_typical_road.sh PORTABLE_FOLDER WINE_RUN
set -euo pipefail
# UTF-8 for the clipboard's Cyrillic, whatever the caller's locale.
[ "$(locale charmap 2> /dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

portable=$(realpath "$1")
wine_run=$(realpath "$2")
typical_page=$(realpath "$(dirname "$0")/../../support/typical_page")
source "$(dirname "$0")/../../support/xwindows.sh"
work=$(mktemp -d)
pid=
finish() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    HTMLPAGE_WINE_DESKTOP=1 "$wine_run" wineboot --end-session > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT
paste() {
    printf '%s' "$1" | xclip -selection clipboard
    xdotool key --delay 100 ctrl+v
}
keys() { xdotool key --delay 150 "$@"; }

mkdir "$work/folder.html"
HTMLPAGE_WINE_DESKTOP=1 "$wine_run" "$portable/htmlpage.exe" > "$work/log" 2>&1 &
pid=$!
main=$(window_titled '^Form1$' 30) || fail "no window: $(cat "$work/log")"
xdotool windowfocus --sync "$main"

keys Tab Tab Tab                       # HTML1 has the focus: on to Текст1
paste 'Привет'
keys Tab Down Down Down Return         # ТИП1: Down opens the list; "Большой заголовок"
keys Tab Return                        # Button1
keys Tab                               # АБЗАЦ
paste 'Текст'
keys Tab Tab space Tab Tab             # АБЗАЦКНОПКА, chb checked, chi, РазмерШрифта
keys ctrl+a 1 4
keys shift+Tab shift+Tab shift+Tab Return   # АБЗАЦКНОПКА
keys Tab Tab Tab Tab Return            # Button2

dialog=$(dialog_window 30) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 50 "Z:${work//\//\\}\\index"
keys Return
wait_until 10 test -s "$work/index.html" || fail "index.html was not written"
"$typical_page" > "$work/expected"
cmp "$work/expected" "$work/index.html" || fail "the saved page differs: $(od -c "$work/index.html" | head -n 20)"

# A name whose page would be a folder: the error box, and nothing written.
xdotool windowfocus --sync "$main"
keys Return                            # Button2 still has the focus
dialog=$(dialog_window 30) || fail "no second save dialog"
xdotool windowfocus --sync "$dialog"
keys ctrl+a
xdotool type --delay 50 "Z:${work//\//\\}\\folder"
keys Return
box=$(window_titled '^htmlpage$' 30) || fail "no error box captioned htmlpage"
keys Return
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "expected folder.html index.html log " ] || fail "files: $(ls -A "$work")"
[ -z "$(ls -A "$work/folder.html")" ] || fail "something was written into the folder"

# The page again, opened from the command line.
kill "$pid"
wait "$pid" 2> /dev/null || true
# Its time to the nanosecond and its inode: a page saved back differs in
# one of them, whatever the clock's second.
stamp() { stat -c %.9Y.%i "$work/index.html"; }
before=$(stamp)
HTMLPAGE_WINE_DESKTOP=1 "$wine_run" "$portable/htmlpage.exe" "Z:${work//\//\\}\\index.html" > "$work/log" 2>&1 &
pid=$!
main=$(window_titled '^Form1$' 30) || fail "no window for the opened page: $(cat "$work/log")"
xdotool windowfocus --sync "$main"
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return   # from HTML1 to Button2
dialog=$(dialog_window 30) || fail "no save dialog for the opened page"
xdotool windowfocus --sync "$dialog"
keys Return                            # the name it offers: the page's own
saved_back() { [ "$(stamp)" != "$before" ]; }
wait_until 10 saved_back || fail "the opened page was not saved back"
cmp "$work/expected" "$work/index.html" || fail "the page saved back differs: $(od -c "$work/index.html" | head -n 20)"
echo "PASS: the typical road saved the expected page under Wine, a failed save showed its error box, and the page opened from the command line was saved back unchanged"
