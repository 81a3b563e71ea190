#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream file, by the validator at its strictest (pedantic hints
# too, and every issue fails) but for two, each for a known reason: the
# <developer> tag, which Debian 12's validator (0.16) predates, and the
# homepage, which nobody has given the project yet (README.md).
# Usage: appstream_valid.sh APPSTREAMCLI FILE
set -uo pipefail

output=$("$1" validate --no-net --pedantic --strict "$2" 2>&1)
status=$?
issues=$(printf '%s\n' "$output" | sed -n 's/^[EWIP]: [^:]*:[^:]*: //p' |
    grep -vx -e 'unknown-tag developer' -e 'url-homepage-missing')
if [ -n "$issues" ] || { [ "$status" -ne 0 ] && ! printf '%s\n' "$output" | grep -q '^[EWIP]: '; }; then
    printf '%s\n' "$output"
    echo "FAIL: the validator reports the issues above"
    exit 1
fi
echo "PASS: $(basename "$2") valid ($("$1" --version | head -n 1))"
