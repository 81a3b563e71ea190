#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs this release's lintian on the packages a .changes file names, down to
# the pedantic tags, and fails on any it shows.
#   lintian_clean.sh CHANGES
# Every tag fails but those debian/*lintian-overrides explain, and two that
# differ between the releases the package is built on:
# - newer-standards-version: Standards-Version is that of the newest
#   release (Debian 13), which Debian 12's lintian does not know yet;
# - appstream-metadata-validation-failed: appstream_valid checks the
#   AppStream file itself, strictly and with its two known exceptions
#   (Debian 13's lintian fails the file for the homepage nobody has given
#   the project yet).
# Each is suppressed only where this lintian knows it (Debian 12's has no
# AppStream check, and stops at a tag it does not know).
set -euo pipefail
known=$(lintian-explain-tags --list-tags)
suppressed=$(grep -x -e newer-standards-version -e appstream-metadata-validation-failed \
    <<< "$known" | paste -sd, - || true)
exec lintian -I -E --pedantic --tag-display-limit 0 --fail-on error,warning,info,pedantic \
    ${suppressed:+--suppress-tags "$suppressed"} "$1"
