#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine, in a prefix of its own: its licence
# page, a silent install, the files, the licences and the Start-menu
# shortcut (the Russian name, the program's icon), the installed program
# run, then a silent uninstall that leaves nothing behind: no folder, no
# shortcut, no uninstall entry.
# Usage: installer.sh INSTALLER.exe WINE_RUN
set -euo pipefail

installer=$(realpath "$1")
wine_run=$(realpath "$2")
source "$(dirname "$0")/../../support/wait.sh"
scratch=$(mktemp -d)
export HTMLPAGE_WINEPREFIX=$scratch/prefix
trap 'WINEPREFIX=$HTMLPAGE_WINEPREFIX wineserver -k 2> /dev/null; rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wait_for_wine() { WINEPREFIX=$HTMLPAGE_WINEPREFIX wineserver -w; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\htmlpage'
application_key='HKLM\Software\Classes\Applications\htmlpage.exe'
open_with_key='HKLM\Software\Classes\.html\OpenWithList\htmlpage.exe'

# Its licence page shows the program's licence (CPack's script for NSIS).
grep -q 'MUI_PAGE_LICENSE ".*/COPYING"' "$(dirname "$installer")/_CPack_Packages/win64/NSIS/project.nsi" \
    || fail "the installer has no page with the program's licence"

"$wine_run" "$installer" /S '/D=C:\Program Files\htmlpage'
wait_for_wine
installed="$HTMLPAGE_WINEPREFIX/drive_c/Program Files/htmlpage"
for file in htmlpage.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll Uninstall.exe \
    licenses/README.txt licenses/GPL-3.0.txt; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
shortcut=$(find "$HTMLPAGE_WINEPREFIX/drive_c" -name 'HTML-страница.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut named HTML-страница"
grep -q "Start Menu/Programs" <<< "$shortcut" || fail "the shortcut is not in the Start menu: $shortcut"
grep -aq 'htmlpage.exe' "$shortcut" || fail "the shortcut does not start htmlpage.exe"
"$wine_run" reg query "$uninstall_key" > /dev/null 2>&1 || fail "no uninstall entry"
# Under "Open with" for .html, opening the page it is given; not the default.
command=$("$wine_run" reg query "$application_key\\shell\\open\\command" /ve | tr -d '\r' | grep -o '".*')
[ "$command" = '"C:\Program Files\htmlpage\htmlpage.exe" "%1"' ] || fail "the Open with command is: $command"
"$wine_run" reg query "$application_key\\SupportedTypes" /v .html > /dev/null 2>&1 || fail "not registered for .html"
"$wine_run" reg query "$open_with_key" > /dev/null 2>&1 || fail "not in the .html Open with list"
default=$("$wine_run" reg query 'HKLM\Software\Classes\.html' /ve 2> /dev/null | tr -d '\r')
! grep -qi htmlpage <<< "$default" || fail "made itself the default program for .html: $default"
version=$("$wine_run" 'C:\Program Files\htmlpage\htmlpage.exe' --version | tr -d '\r' | head -n 1)
[ "$version" = "htmlpage 1.0.0.0" ] || fail "the installed program says: $version"

"$wine_run" 'C:\Program Files\htmlpage\Uninstall.exe' /S
wait_for_wine
wait_until 10 test ! -e "$installed" || fail "left behind: $(find "$installed")"
[ -z "$(find "$HTMLPAGE_WINEPREFIX/drive_c" -name 'HTML-страница.lnk')" ] || fail "the shortcut is left behind"
! "$wine_run" reg query "$uninstall_key" > /dev/null 2>&1 || fail "the uninstall entry is left behind"
! "$wine_run" reg query "$application_key" > /dev/null 2>&1 || fail "the Open with entry is left behind"
! "$wine_run" reg query "$open_with_key" > /dev/null 2>&1 || fail "the .html Open with entry is left behind"
echo "PASS: installed, run and uninstalled without a trace"
