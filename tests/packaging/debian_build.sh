# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that make the Debian package.

# Copies SOURCE to DEST as a clean clone holds it (no version control, no
# build folder: none that holds a CMakeCache.txt, nor debhelper's), then
# makes the packages there with dpkg-buildpackage, as a packager does. They
# land in DEST's parent folder.
build_debian_package() {
    local source=$1 dest=$2
    mkdir -p "$dest"
    tar -C "$source" --exclude-vcs --exclude-tag-all=CMakeCache.txt --exclude='./obj-*' --exclude=./.cache \
        -cf - . | tar -C "$dest" -xf -
    (cd "$dest" && dpkg-buildpackage -us -uc)
}
