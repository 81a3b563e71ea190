#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file says its licence in an SPDX line near its top, whatever
# its name: those git tracks, or in a source package those no build left.
# Not source: pictures, the fuzzer's inputs. Licences of their own: the GPL's text, and the
# notices the Windows packages ship. No comment is possible in the Debian
# files of a fixed format (changelog, copyright, source/format).
# Usage: licence_headers.sh SOURCE
set -euo pipefail
cd "$1"
missing=()
# The files git tracks, in a clone; else (an unpacked source package) every
# file but what builds leave.
source_files() {
    if [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$(pwd -P)" ]; then
        git ls-files -z
        return
    fi
    find . \( -name .git -o -name 'obj-*' -o -name __pycache__ -o -path ./debian/htmlpage -o -path ./debian/.debhelper \
               -o -exec test -e '{}/CMakeCache.txt' \; \) -prune -o -type f -print0
}
while IFS= read -r -d '' file; do
    case "$file" in
    *.png | *.ico | ./COPYING | COPYING | *debian/changelog | *debian/copyright | *debian/source/format \
        | *packaging/windows/licenses/* | *textbox/fuzz/corpus/*) continue ;;
    # What a package build leaves.
    ./debian/files | ./debian/*.substvars | ./debian/debhelper-build-stamp | ./debian/*.debhelper.log) continue ;;
    esac
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: ' || missing+=("$file")
done < <(source_files)
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAIL: no SPDX line: %s\n' "${missing[@]}"
    exit 1
fi
echo "PASS: every source file names its licence"
