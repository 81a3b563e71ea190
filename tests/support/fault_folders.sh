#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mounts, or unmounts, the folders whose faults the Windows tests meet through
# Wine's Z: drive: FOLDER/full, a 128 KB file system that a page fills, and
# FOLDER/readonly, a file system mounted read-only. Mounting takes root, as
# CI has; without it nothing is mounted and the rows that need them skip.
# Usage: fault_folders.sh mount|unmount FOLDER
set -u
case $1 in
mount)
    mkdir -p "$2/full" "$2/readonly"
    [ "$(id -u)" = 0 ] || exit 0
    mountpoint -q "$2/full" || mount -t tmpfs -o size=128k,mode=0777 tmpfs "$2/full"
    mountpoint -q "$2/readonly" || mount -t tmpfs -o ro,mode=0555 tmpfs "$2/readonly"
    ;;
unmount)
    umount "$2/full" "$2/readonly" 2> /dev/null
    exit 0
    ;;
esac
