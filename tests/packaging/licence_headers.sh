#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file says its licence in an SPDX line near its top, whatever
# its name. Not source: build folders (any holding a CMakeCache.txt) and
# debhelper's, pictures. Licences of their own: the GPL's text, and the
# notices the Windows packages ship. No comment is possible in the Debian
# files of a fixed format (changelog, copyright, source/format).
# Usage: licence_headers.sh SOURCE
set -euo pipefail
cd "$1"
missing=()
while IFS= read -r -d '' file; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: ' || missing+=("$file")
done < <(find . \( -name .git -o -name 'obj-*' -o -path ./debian/htmlpage -o -path ./debian/.debhelper -o -path ./packaging/windows/licenses \
                   -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
              -o -type f ! \( -name '*.png' -o -name '*.ico' -o -path ./COPYING -o -path ./debian/changelog \
                   -o -path ./debian/copyright -o -path ./debian/source/format \) \
              -print0)
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAIL: no SPDX line: %s\n' "${missing[@]}"
    exit 1
fi
echo "PASS: every source file names its licence"
