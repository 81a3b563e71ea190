#!/bin/bash
# Two builds of the Debian package from the same source, in two folders of
# different names, at two different times, without SOURCE_DATE_EPOCH set:
# the two packages must be the same to the byte.
# Usage: reproducible_package.sh SOURCE
set -euo pipefail

source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

for folder in first "the second one"; do
    build="$work/$folder"
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DHTMLPAGE_BENCHMARKS=OFF > /dev/null
    cmake --build "$build" -j2 > /dev/null
    (cd "$build" && cpack -G DEB > /dev/null)
    sleep 1 # so that a time stamp taken from the clock would differ
done

first=$(ls "$work"/first/htmlpage_*.deb)
second=$(ls "$work"/"the second one"/htmlpage_*.deb)
if ! cmp "$first" "$second"; then
    for deb in "$first" "$second"; do
        echo "== $deb"
        dpkg-deb --ctrl-tarfile "$deb" | tar -tvJf -
        dpkg-deb --fsys-tarfile "$deb" | tar -tv
        dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/htmlpage | sha256sum
    done
    echo "FAIL: the two packages differ"
    exit 1
fi
echo "PASS: two builds in two folders gave the same package: $(sha256sum < "$first")"
