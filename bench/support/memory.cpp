// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Looks up one field by scanning the status file line by line until it matches or the lines run
// out.
qint64 residentBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon rules out longer names that begin with field.
    const QByteArray prefix = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // "VmRSS:  1234 kB" leaves 1234, times 1024: 1263616.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}
