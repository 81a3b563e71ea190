# SPDX-License-Identifier: GPL-3.0-or-later
# The test of a tool that is missing: it fails, naming the tool.
# -D TOOLS=<tool;tool>
message(FATAL_ERROR "missing: ${TOOLS} (scripts/install-deps installs every tool the tests use)")
