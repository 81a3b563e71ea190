# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests: they wait for a condition, never for a fixed
# time.

# Runs COMMAND... every tenth of a second until it succeeds, for up to
# SECONDS (whole seconds); returns its last status.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for ((try = 1; try < tries; try++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
