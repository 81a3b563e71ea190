#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as the Debian package ships it: hardened, and with no RUNPATH
# (it links only the system's libraries).
# Usage: hardened.sh OUT   (OUT: debian_package.sh's)
#
# Two lines of hardening-check cannot pass on Debian 12 and are not asked:
# - fortify: the program is built with _FORTIFY_SOURCE, but the compiler
#   calls a checking variant only where it knows the size of the buffer a
#   call writes to; for the program's calls it either does not (getcwd into
#   a buffer that grows) or proves the call safe, so hardening-check, which
#   looks for a checking variant, finds none;
# - control flow integrity: a program has it only if every object linked
#   into it has, and Debian 12's own C start-up files (crt1.o, crti.o) do
#   not.
set -euo pipefail
deb=$(ls "$(realpath "$1")"/htmlpage_*.deb | grep -v dbgsym)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/htmlpage > "$work/htmlpage"
hardening-check --nofortify --nocfprotection "$work/htmlpage"
if readelf -d "$work/htmlpage" | grep -E 'RUNPATH|RPATH'; then
    echo "FAIL: the program carries a run-time search path"
    exit 1
fi
echo "PASS: hardened, no RUNPATH"
