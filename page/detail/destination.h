// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a page is written: each system's half (linux/destination.cpp,
// win/destination.cpp) opens one as savedecision.h decides, and WritePage
// writes straight through.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace page::detail {

// Where a page is being written. A regular file that exists is replaced
// atomically (a new file beside it, put in place by a rename once every
// byte is on disk) keeping what the file is: owner, group, mode, ACL,
// extended attributes, file flags, other names. Where a replace cannot keep
// them, or the folder takes no new file, it is written in place, with a
// synced backup of the earlier page kept until the new one is on disk (see
// inplace.h). A name that does not exist yet is created through a new file
// that takes the name only when whole. Anything else (a folder, a device, a
// pipe, a socket, a symbolic link loop, a link or a file that a stranger
// planted in a shared folder) is refused and left as it is. Destroying one
// that was not committed leaves nothing behind and the earlier page whole.
class PageDestination
{
public:
    virtual ~PageDestination() = default;

    // Appends bytes; throws streamWriteError.
    virtual void write(const char *data, qint64 size) = 0;
    // Puts the page in place once it is on disk; throws streamWriteError,
    // or cannotCreate where the name cannot be taken.
    virtual void commit() = 0;
};

// Opens the destination of a page named `absolutePath`. `pageSize` gives the
// page's length in bytes; it is asked only where the page is written in
// place. Throws cannotCreate with the system's reason, or streamWriteError
// when there is no room for the page, or for a backup of the earlier one,
// where it must be written in place. `savedAt` names the backup of a page
// written in place.
std::unique_ptr<PageDestination> OpenPageDestination(const QString &absolutePath,
                                                     const std::function<qint64()> &pageSize,
                                                     const QDateTime &savedAt);

} // namespace page::detail
