// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace page::detail {

// Where a page lands: the folder that holds it (open, so that what is
// checked is what is written to), its name there, and what that name is now.
struct WalkedPath
{
    UniqueFd folder;
    QByteArray folderPath; // links followed, for messages
    struct stat folderStatus = {};
    QByteArray name;
    std::optional<struct stat> existing; // the entry, links not followed
};

// Finds where a page named `path` (absolute) lands, following every symbolic
// link on the way by hand, as the kernel would, up to 40 links. A link that
// lies in a shared sticky folder (writable by all, like the system's
// temporary folder, or by a group, like a project's) and belongs to neither
// the saver nor the folder's owner is not followed, whatever the system's
// own setting says: another user may have planted it. Throws cannotCreate
// with the system's reason, or strangersLink for such a link.
WalkedPath WalkPath(const QString &path);

QByteArray PathInFolder(const QByteArray &folder, const QByteArray &name);

// Whether an entry of `folder` with `entry`'s owner is a stranger's in a
// shared sticky folder, one all or a group may write to: owned by neither
// the saver nor the folder's owner. The kernel's protected_regular=2 guards
// files so in a group's folder; its protected_symlinks guards links only in
// a folder all may write to, where a group member's planted link would
// lead another member's save to any file of theirs.
bool PlantedByStranger(const struct stat &folder, const struct stat &entry);

} // namespace page::detail
