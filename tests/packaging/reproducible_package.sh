#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package made again, in a folder of another name, at another
# time, without SOURCE_DATE_EPOCH set: it must be the same to the byte as
# the one debian_package.sh made. (The name has no space: dpkg-buildflags
# maps no such build path out of the binary, nor does Debian build in one.)
# Usage: reproducible_package.sh SOURCE OUT   (OUT: debian_package.sh's)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/debian_build.sh"

first=$(ls "$(realpath "$2")"/htmlpage_*.deb | grep -v dbgsym)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
build_debian_package "$1" "$work/second-build/htmlpage" > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
second=$work/second-build/$(basename "$first")
if ! cmp "$first" "$second"; then
    for deb in "$first" "$second"; do
        echo "== $deb"
        dpkg-deb --ctrl-tarfile "$deb" | tar -tv
        dpkg-deb --fsys-tarfile "$deb" | tar -tv
        dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/htmlpage | sha256sum
    done
    echo "FAIL: the two packages differ"
    exit 1
fi
echo "PASS: two builds in two folders gave the same package: $(sha256sum < "$first")"
