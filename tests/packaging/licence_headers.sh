#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file says its licence in an SPDX line near its top: code,
# build files, scripts, the desktop and AppStream files, the man pages.
# Build folders (any holding a CMakeCache.txt) and debhelper's are not
# source; the licence texts the Windows packages ship say their own.
# Usage: licence_headers.sh SOURCE
set -euo pipefail
cd "$1"
missing=()
while IFS= read -r -d '' file; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: ' || missing+=("$file")
done < <(find . \( -name .git -o -name 'obj-*' -o -path ./debian/htmlpage -o -path ./debian/.debhelper -o -path ./packaging/windows/licenses \
                   -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \
              -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
                   -o -name CMakeLists.txt -o -name '*.in' -o -name '*.nsh' -o -name '*.desktop' \
                   -o -name '*.xml' -o -name '*.manifest' -o -name '*.svg' -o -name '*.1' -o -perm -u+x \) \
              -print0)
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAIL: no SPDX line: %s\n' "${missing[@]}"
    exit 1
fi
echo "PASS: every source file names its licence"
