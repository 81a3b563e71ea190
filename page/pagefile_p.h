// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the page file needs of the operating system, behind one small
// interface: each platform has its own folder (unix/, win/), and
// pagefile.cpp and inplace.cpp read straight through.

#include "error.h"

#include <QString>

#include <functional>
#include <memory>

namespace page::detail {

// "Cannot create file \"<absolute path>\". <reason>", the reason without its
// trailing spaces, line breaks and full stops.
Error cannotCreate(const QString &absolutePath, const QString &reason);
Error streamWriteError();
// A write failed and the earlier page could not be put back either: it is
// whole in `copyPath`, and the message says so.
Error streamWriteErrorKeptCopy(const QString &copyPath);
// "Cannot open file \"<absolute path>\". <reason>", as cannotCreate.
Error cannotOpen(const QString &absolutePath, const QString &reason);
Error notARegularFile(const QString &absolutePath);
Error tooLargeToOpen(const QString &absolutePath);

// Why a save is refused, where the system's own reason would mislead.
Error notARegularFileToWrite(const QString &absolutePath);
// A file, or a link, that someone else put in a folder others may write to.
Error strangersFile(const QString &absolutePath);
Error strangersLink(const QString &absolutePath);
Error keptChanging(const QString &absolutePath);
// A page written in place whose earlier bytes no folder on a disk takes.
Error earlierPageNotSafe(const QString &absolutePath);
// What a save by this user would take from the page: `what` names it.
Error wouldLose(const QString &absolutePath, const QString &what);
// The page is saved; its copy could not be removed.
Error copyLeft(const QString &copyPath, const QString &reason);

// The bytes of the regular file `absolutePath`, which is never opened if it
// is anything else; throws cannotOpen with the system's reason,
// notARegularFile, or tooLargeToOpen beyond `limit` bytes.
QByteArray ReadPageFile(const QString &absolutePath, qint64 limit);

// Reads a file to its end through `read` (which returns how many bytes it
// read, 0 at the end, and throws on a failure), with room first for the
// `expected` bytes the file says it has: it may have grown since. Throws
// tooLargeToOpen beyond `limit` bytes.
QByteArray ReadToEnd(const QString &absolutePath, qint64 expected, qint64 limit,
                     const std::function<qint64(char *data, qint64 size)> &read);

// Where a page is being written. A regular file that exists is replaced
// atomically (a new file beside it, put in place by a rename once every
// byte is on disk) keeping what the file is: owner, group, mode, ACL,
// extended attributes, file flags, other names. Where a replace cannot keep
// them, or the folder takes no new file, it is written in place, with a
// synced copy of the earlier page kept until the new one is on disk (see
// InPlaceFile). A name that does not exist yet is created through a new
// file that takes the name only when whole. Anything else (a folder, a
// device, a pipe, a socket, a symbolic link loop, a link or a file that a
// stranger planted in a shared folder) is refused and left as it is.
// Destroying one that was not committed leaves nothing behind and the
// earlier page whole.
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
// when there is no room for the page, or for a copy of the earlier one,
// where it must be written in place.
std::unique_ptr<PageDestination> OpenPageDestination(const QString &absolutePath,
                                                     const std::function<qint64()> &pageSize);

// An existing page written over in place: what each platform does to it.
// The order (room, copy, bytes, finish) and what happens on a failure are
// InPlaceDestination's.
class InPlaceFile
{
public:
    virtual ~InPlaceFile() = default;

    // Takes room for `size` bytes without changing the page; throws
    // streamWriteError where the disk has none.
    virtual void reserve(qint64 size) = 0;
    // Makes a complete copy of the earlier page, on disk and synced, and
    // returns its path; throws streamWriteError where none can be made.
    virtual QString keepCopy() = 0;
    virtual bool writeAt(const char *data, qint64 size, qint64 offset) = 0;
    // Cuts the page at `size`, gives it back its mode and what writing
    // took from it, and syncs it.
    virtual bool finish(qint64 size) = 0;
    // Writes the copy back over the page and finishes it as it was.
    virtual bool putBack(const QString &copyPath) = 0;
    // Removes the copy; the system's reason where it could not.
    virtual QString removeCopy(const QString &copyPath) = 0;
};

// Copies `size` bytes through a buffer, at the same offsets: `read` returns
// how many bytes it read (0 or less: the copy fails), `write` whether it
// wrote all it was given. It works between any two file systems.
bool CopyThroughBuffer(qint64 size, const std::function<qint64(char *data, qint64 size, qint64 offset)> &read,
                       const std::function<bool(const char *data, qint64 size, qint64 offset)> &write);

// Writes all `size` bytes of `data` through `writeSome`, which writes what
// it can at `offset` (at the file's own position where that is negative)
// and returns how many bytes: 0 or less, the write fails.
bool WriteInPieces(const char *data, qint64 size, qint64 offset,
                   const std::function<qint64(const char *data, qint64 size, qint64 offset)> &writeSome);

// Writes over a page in place so that a failure at any point, a crash
// included, leaves the earlier page whole: in the page, put back, or in the
// copy, whose path the message then names.
std::unique_ptr<PageDestination> InPlaceDestination(std::unique_ptr<InPlaceFile> file, qint64 pageSize);

} // namespace page::detail
