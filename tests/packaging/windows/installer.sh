#!/bin/bash
# The Windows installer under Wine, in a prefix of its own: a silent install,
# the files and the Start-menu shortcut (the Russian name, the program's
# icon), the installed program run, then a silent uninstall that leaves
# nothing behind: no folder, no shortcut, no uninstall entry.
# Usage: installer.sh INSTALLER.exe WINE_RUN
set -euo pipefail

installer=$(realpath "$1")
wine_run=$(realpath "$2")
scratch=$(mktemp -d)
export HTMLPAGE_WINEPREFIX=$scratch/prefix
trap 'WINEPREFIX=$HTMLPAGE_WINEPREFIX wineserver -k 2> /dev/null; rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wait_for_wine() { WINEPREFIX=$HTMLPAGE_WINEPREFIX wineserver -w; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\htmlpage'

"$wine_run" "$installer" /S '/D=C:\Program Files\htmlpage'
wait_for_wine
installed="$HTMLPAGE_WINEPREFIX/drive_c/Program Files/htmlpage"
for file in htmlpage.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
shortcut=$(find "$HTMLPAGE_WINEPREFIX/drive_c" -name 'HTML-страница.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu shortcut named HTML-страница"
grep -q "Start Menu/Programs" <<< "$shortcut" || fail "the shortcut is not in the Start menu: $shortcut"
grep -aq 'htmlpage.exe' "$shortcut" || fail "the shortcut does not start htmlpage.exe"
"$wine_run" reg query "$uninstall_key" > /dev/null 2>&1 || fail "no uninstall entry"
version=$("$wine_run" 'C:\Program Files\htmlpage\htmlpage.exe' --version | tr -d '\r')
[ "$version" = "htmlpage 1.0.0.0" ] || fail "the installed program says: $version"

"$wine_run" 'C:\Program Files\htmlpage\Uninstall.exe' /S
wait_for_wine
for _ in $(seq 50); do
    [ -e "$installed" ] || break
    sleep 0.2
done
[ ! -e "$installed" ] || fail "left behind: $(find "$installed")"
[ -z "$(find "$HTMLPAGE_WINEPREFIX/drive_c" -name 'HTML-страница.lnk')" ] || fail "the shortcut is left behind"
! "$wine_run" reg query "$uninstall_key" > /dev/null 2>&1 || fail "the uninstall entry is left behind"
echo "PASS: installed, run and uninstalled without a trace"
