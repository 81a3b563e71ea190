#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows exe as it ships: high-entropy ASLR, a relocatable image and
# DEP in its header, and the stack protector's checks (through libssp).
# Usage: exe_hardened.sh OBJDUMP EXE
set -euo pipefail
headers=$("$1" -p "$2")
characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<< "$headers")
[ -n "$characteristics" ] || { echo "FAIL: no DllCharacteristics in the header"; exit 1; }
# HIGH_ENTROPY_VA 0x20, DYNAMIC_BASE 0x40, NX_COMPAT 0x100.
for flag in 0x20 0x40 0x100; do
    if (( (0x$characteristics & flag) == 0 )); then
        echo "FAIL: DllCharacteristics $characteristics lacks $flag"
        exit 1
    fi
done
grep -q "__stack_chk_fail" <<< "$headers" || { echo "FAIL: no stack protector checks"; exit 1; }
echo "PASS: DllCharacteristics $characteristics, stack protector on"
