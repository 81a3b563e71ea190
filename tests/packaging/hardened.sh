#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as the Debian package ships it: hardened, and with no RUNPATH
# (it links only the system's libraries).
# Usage: hardened.sh OUT   (OUT: debian_package.sh's)
#
# Some lines of hardening-check cannot pass and are not asked:
# - fortify: the program is built with _FORTIFY_SOURCE, but the compiler
#   calls a checking variant only where it knows the size of the buffer a
#   call writes to; for the program's calls it either does not (getcwd into
#   a buffer that grows) or proves the call safe, so hardening-check, which
#   looks for a checking variant, finds none;
# - control flow integrity, and the branch protection Debian 13's
#   hardening-check asks for besides: the compiler marks each object
#   (-fcf-protection), but a program is marked only if every object linked
#   into it is, and Debian's own C start-up files (crt1.o, crti.o) are not,
#   in Debian 12 or 13.
set -euo pipefail
deb=$(ls "$(realpath "$1")"/htmlpage_*.deb | grep -v dbgsym)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/htmlpage > "$work/htmlpage"
# Debian 12's hardening-check has no branch protection to leave out.
skip=(--nofortify --nocfprotection)
help=$(hardening-check --help 2>&1 || true) # which ends with status 1
if grep -q -- --nobranchprotection <<< "$help"; then
    skip+=(--nobranchprotection)
fi
hardening-check "${skip[@]}" "$work/htmlpage"
if readelf -d "$work/htmlpage" | grep -E 'RUNPATH|RPATH'; then
    echo "FAIL: the program carries a run-time search path"
    exit 1
fi
echo "PASS: hardened, no RUNPATH"
