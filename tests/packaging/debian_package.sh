#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the source and binary packages as a Debian packager does, with
# dpkg-buildpackage in a clean copy of the source, and checks them as
# Debian's tools see them: lintian finds nothing it does not explain, and
# the control fields and files are as expected.
# Usage: debian_package.sh SOURCE OUT   (the packages land in OUT)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/debian_build.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$(realpath -m "$2")
rm -rf "$out"
build_debian_package "$1" "$out/htmlpage" > "$out.log" 2>&1 || { cat "$out.log"; fail "dpkg-buildpackage failed"; }
# The core's tests ran in the build, and passed.
grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$out.log" || fail "the package build ran no tests"
arch=$(dpkg --print-architecture)
deb=$out/htmlpage_1.0.0.0_$arch.deb
for file in htmlpage_1.0.0.0.dsc htmlpage_1.0.0.0.tar.xz "htmlpage_1.0.0.0_$arch.deb" "htmlpage_1.0.0.0_$arch.changes"; do
    [ -f "$out/$file" ] || fail "not made: $file (made: $(ls "$out"))"
done

field() {
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    [[ "$value" =~ $2 ]] || fail "$1: '$value' does not match '$2'"
}
field Package '^htmlpage$'
field Version '^1\.0\.0\.0$'
field Maintainer '^[^<]+ <[^@>]+@[^>]+>$'
field Section '^web$'
field Priority '^optional$'
field Depends 'libqt6widgets6.*libc6|libc6.*libqt6widgets6'
field Recommends '^qt6-translations-l10n, qt6-wayland$'
field Description $'^put a static HTML page together by hand\n [^\n]+\n'
# English only: translations reach Debian through its own channel.
foreign=$(dpkg-deb -f "$deb" Description | LC_ALL=C grep -n '[^ -~]' || true)
[ -z "$foreign" ] || fail "Description is not plain English: $foreign"

listing=$(dpkg-deb -c "$deb")
for file in \
    ./usr/bin/htmlpage \
    ./usr/share/applications/ru.htmlpage.htmlpage.desktop \
    ./usr/share/icons/hicolor/48x48/apps/htmlpage.png \
    ./usr/share/icons/hicolor/scalable/apps/htmlpage.svg \
    ./usr/share/metainfo/ru.htmlpage.htmlpage.metainfo.xml \
    ./usr/share/man/man1/htmlpage.1.gz \
    ./usr/share/man/ru/man1/htmlpage.1.gz \
    ./usr/share/doc/htmlpage/copyright \
    ./usr/share/doc/htmlpage/changelog.gz \
    ./usr/share/doc/htmlpage/NEWS.md.gz \
    ./usr/share/doc/htmlpage/README.ru.md.gz \
    ./usr/share/doc/htmlpage/docs/screenshot.png; do
    grep -q " $file\$" <<< "$listing" || fail "not in the package: $file"
done
# The developers' README is not a user's document; the GPL's text is
# Debian's own.
for file in ./usr/share/doc/htmlpage/README.md ./usr/share/doc/htmlpage/COPYING; do
    ! grep -q " $file\$" <<< "$listing" || fail "in the package: $file"
done
# The man pages name what the system has.
for page in ./usr/share/man/man1/htmlpage.1.gz ./usr/share/man/ru/man1/htmlpage.1.gz; do
    text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "$page" | gzip -dc)
    for named in /usr/share/common-licenses/GPL-3 /usr/share/doc/htmlpage/README.ru.md.gz; do
        grep -qF ".IR $named" <<< "$text" || fail "$page does not name $named"
    done
done
bad=$(grep -Ev '^[-d]r[-w][-x]r-[-x]r-[-x] root/root ' <<< "$listing" || true)
[ -z "$bad" ] || fail "not owned by root, or writable by others: $bad"
# The licence, in the form Debian reads.
# Read whole first: grep -q leaves at its first match, and tar, still
# writing, would die of SIGPIPE and fail the pipeline.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/htmlpage/copyright)
grep -q '^License: GPL-3+$' <<< "$copyright" || fail "debian/copyright does not declare GPL-3+"

"$here/lintian_clean.sh" "$out/htmlpage_1.0.0.0_$arch.changes" || fail "lintian reports the tags above"
echo "PASS: $(basename "$deb") and its source package: fields and files as expected; lintian clean"
