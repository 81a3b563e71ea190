// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nativefile.h"
#include "ownfolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace page::detail {

struct WalkedPath;

// A backup copy of a page that is being written in place.
struct Backup
{
    UniqueFd folder;
    QByteArray name;
    UniqueFd file;
    QString path;
    // The folder of the saver's own that holds the backup, to go once
    // empty where it was made for it; none for a backup beside the page.
    std::optional<OwnFolder> ownFolder;
};

// Copies `page` (whose status is `status`) to a file named after the page and the time
// (BackupName), synced and named only once whole, owned by the page's owner, in the first folder
// that takes it:
// - beside the page, where `besidePage` and a power cut cannot empty the
//   folder while the page stays (a page bind-mounted into a tmpfs folder);
// - the saver's own state folder, $XDG_STATE_HOME/htmlpage (by default
//   ~/.local/state/htmlpage), never made in a home of someone else's;
// - a folder of the saver's in $XDG_RUNTIME_DIR, or a new one in the
//   system's temporary folder.
// A folder of the saver's is used only if it is closed to everyone else,
// and one that a power cut empties (tmpfs) only for a page that lies on
// such a file system itself. Throws streamWriteError where the backup
// cannot be written, earlierPageNotSafe where no such folder is there at
// all, saying whether some were passed over for a power cut's sake.
Backup KeepBackup(const QString &path, int page, const struct stat &status,
                  const QDateTime &savedAt, const WalkedPath &walked, bool besidePage);

// Removes the backup, and a folder made for it once empty; false where the
// backup could not be removed, errno telling why.
bool RemoveBackup(const Backup &backup);

} // namespace page::detail
