#pragma once

// What the page file needs of the operating system, behind one small
// interface: each platform has its own file (pagefile_unix.cpp, ...), and
// pagefile.cpp reads straight through.

#include "error.h"

#include <QString>

#include <functional>
#include <memory>

namespace page::detail {

// "Cannot create file \"<absolute path>\". <reason>", the reason without its
// trailing spaces, line breaks and full stops.
Error cannotCreate(const QString &absolutePath, const QString &reason);
Error streamWriteError();

// Where a page is being written. A regular file that exists is replaced
// atomically (a temporary file beside it, put in place by a rename once every
// byte is on disk) keeping what the file is: owner, group, mode, ACL,
// extended attributes, other names; where a replace cannot keep them, or the
// folder takes no new file, it is written in place once room for the new
// page is reserved. A name that does not exist yet is created through a
// temporary file too. Anything else (a folder, a device, a pipe, a socket, a
// symbolic link loop) is refused and left as it is. Each platform has its
// own (pagefile_unix.cpp, pagefile_win.cpp); destroying one that was not
// committed leaves no temporary file behind.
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
// when there is no room for the page where it must be written in place.
std::unique_ptr<PageDestination> OpenPageDestination(const QString &absolutePath,
                                                     const std::function<qint64()> &pageSize);

} // namespace page::detail
