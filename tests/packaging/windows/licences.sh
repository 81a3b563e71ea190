#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The portable folder (and so the .zip and the installer, made from it)
# carries the licence of every program and DLL it holds: each is named in
# licenses/README.txt with licence files that are there, and Qt's entry
# says which Debian source and options its DLLs were built from. The
# program's own source is carried with it.
# Usage: licences.sh PORTABLE_FOLDER ZIP   (7z reads the .zip)
set -euo pipefail
folder=$(realpath "$1")
zip=$(realpath "$2")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
readme=$folder/licenses/README.txt
[ -f "$readme" ] || fail "no licenses/README.txt"

# "  FILE   LICENCE..." lines: each shipped file with its licences.
declare -A licences
while read -r file names; do
    licences[$file]=$names
done < <(grep -E '^  [^ ]+\.(exe|dll) ' "$readme")

checked=0
while IFS= read -r -d '' shipped; do
    file=${shipped#"$folder"/}
    [ -n "${licences[$file]:-}" ] || fail "$file is shipped with no licence named in licenses/README.txt"
    for licence in ${licences[$file]}; do
        [ -s "$folder/licenses/$licence" ] || fail "$file: licenses/$licence is missing or empty"
    done
    checked=$((checked + 1))
done < <(find "$folder" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0)
[ "$checked" -gt 0 ] || fail "no program or DLL found in $folder"

grep -q "GNU General Public License" "$folder/licenses/GPL-3.0.txt" || fail "GPL-3.0.txt is not the GPL"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$folder/licenses/Qt/LGPL-3.0-only.txt" || fail "Qt's LGPL is not there"
grep -Eq "qt6-base, version [0-9][^ ]+" "$readme" || fail "Qt's Debian source version is not named"
grep -q -- "-qt-freetype" "$readme" || fail "Qt's configure options are not given"
# Every attribution Qt keeps comes with the licence files it names.
while IFS= read -r -d '' attribution; do
    for name in $(grep -o '"LicenseFile": *"[^"]*"' "$attribution" | sed 's/.*: *"//; s/"$//'); do
        [ -s "$(dirname "$attribution")/$name" ] || fail "${attribution#"$folder"/} names $name, which is missing"
    done
done < <(find "$folder/licenses/Qt" -name qt_attribution.json -print0)
# Listed first: grep -q leaves as soon as it matches, and 7z, still writing
# to the pipe, would die of SIGPIPE and fail the pipeline.
listing=$(7z l "$zip")
grep -q "licenses/README.txt" <<< "$listing" || fail "the .zip holds no licenses/README.txt"
# The program's source, as the GPL asks, in the folder and so in the .zip,
# whole enough to build it from.
archive=$(find "$folder/source" -name 'htmlpage-*-source.tar.xz' 2> /dev/null | head -n 1)
[ -n "$archive" ] || fail "no source archive in source/"
grep -q "source/$(basename "$archive")" <<< "$listing" || fail "the .zip holds no source archive"
grep -q "source/$(basename "$archive")" "$readme" || fail "licenses/README.txt does not say where the source is"
contents=$(tar -tJf "$archive")
for file in CMakeLists.txt COPYING page/writepage.cpp ui/Unit1.cpp debian/control; do
    grep -qx "htmlpage-[^/]*/$file" <<< "$contents" || fail "the source archive lacks $file"
done
! grep -Eq '/(build[^/]*|\.git)/' <<< "$contents" || fail "the source archive holds build output or version control"
echo "PASS: $checked programs and DLLs, each with its licences"
