// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The way to a page, walked before a save: each system's half
// (linux/pathwalk.cpp, win/pathwalk.cpp).

#include <QString>

#ifndef Q_OS_WIN
#include "nativefile.h"
#include <QByteArray>
#include <optional>
#include <sys/stat.h>
#endif

namespace page::detail {

// What the walk found that the save goes on with.
struct WalkedPath
{
#ifndef Q_OS_WIN
    // Where the page lands: the folder that holds it (open, so that what is
    // checked is what is written to), its name there, and what that name
    // is now.
    UniqueFd folder;
    QByteArray folderPath; // links followed, for messages
    struct stat folderStatus = {};
    QByteArray name;
    std::optional<struct stat> existing; // the entry, links not followed
#endif
    // Windows: nothing; the system follows the links it checked itself.
};

// Walks every name on the way to a page named `path` (absolute) as the
// system follows it, links too. A link that lies in a folder others may
// add to (like the system's temporary folder, or a group's folder) and
// belongs to neither the saver nor the folder's owner (nor, on Windows, the
// system) may have been planted there by another user: it is not followed,
// whatever the system's own setting says. Linux follows the links by hand,
// up to 40, as the kernel would; Windows checks each name and lets the
// system follow. Throws strangersLink for such a link, or cannotCreate
// with the system's reason where a name on the way cannot be looked at for
// a reason other than its not being there yet.
WalkedPath WalkPath(const QString &path);

} // namespace page::detail
