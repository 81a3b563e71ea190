// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "newfile.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace page::detail {

// A backup copy of a page that is being written in place.
struct Backup
{
    std::optional<NewFile> file; // open, to put the page back from
    QString path;
};

// Copies the first `size` bytes of `page` (named `pageName`, its final path
// `pagePath`) to a file named after the page and the time (BackupName),
// flushed and named only once whole, open to no one the page is not, in the
// first folder that takes it: beside the page, else the user's own
// %LOCALAPPDATA%\htmlpage, which others may not read. Throws
// streamWriteError where none does.
Backup KeepBackup(const QString &pageName, HANDLE page, qint64 size, const QString &pagePath,
                  const QDateTime &savedAt);

// Removes the backup; false where it could not be, GetLastError telling
// why.
bool RemoveBackup(Backup &backup);

} // namespace page::detail
