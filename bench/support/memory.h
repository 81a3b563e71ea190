// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Resident memory of this process, in bytes, as /proc/self/status reports it:
// "VmRSS" now, "VmHWM" at its peak. -1 where it cannot be read.
qint64 residentBytes(const char *field);

// Starts a new peak: VmHWM drops to what is resident now.
void resetPeakResident();
