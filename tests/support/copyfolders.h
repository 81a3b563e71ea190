// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a save written in place put its copy of the earlier page.

#include "savefailure.h"
#include "syscalls.h"

#include <QFileInfo>
#include <QStringList>

// A failed save's message, or a null one, and the folders (links followed)
// in which the save named a copy of the earlier page, in order.
struct SaveWithCopies
{
    QString failure;
    QStringList copyFolders;
};

// `also` sees every call first, as a hook of the test's own would.
template <typename Save>
SaveWithCopies savedWithCopies(Save save, const syscalls::Hook &also = {})
{
    SaveWithCopies result;
    const syscalls::HookGuard hook(
        [&](const syscalls::Event &event) {
            if (also)
                also(event);
            if ((event.call == syscalls::Call::Link || event.call == syscalls::Call::Rename)
                && event.name.endsWith(".bak"))
                result.copyFolders
                    << QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(event.fd)).symLinkTarget();
        });
    result.failure = save();
    return result;
}
