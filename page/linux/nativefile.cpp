// SPDX-License-Identifier: GPL-3.0-or-later
#include "nativefile.h"

#include "fileloops.h"
#include "messages.h"
#include "savedecision.h"

#include <cstring>

#include <fcntl.h>

namespace page::detail {

// Wraps the POSIX calls that write, copy and sync a file, and turns errno values into text or a
// thrown error. writeAll and copyContents hand the looping to shared helpers and supply only the
// system call for one piece, repeated when a signal interrupts it. A call that moves no bytes sets
// no errno, so both give it one.
QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void refuse(const QString &path, int error)
{
    throw cannotCreate(path, reasonFor(error));
}

QString SystemReasonFor(Refusal refusal)
{
    return reasonFor(refusal == Refusal::Folder ? EISDIR : EACCES);
}

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    return WriteInPieces(
        data, size, offset, [fd](const char *piece, qint64 length, qint64 where) -> qint64 {
            // A negative position means the descriptor's own, which pwrite would refuse with
            // EINVAL: a second writeAll without an offset therefore goes on where the first ended.
            const ssize_t done = retryingOnInterrupt([&] {
                return where < 0 ? ::write(fd, piece, length) : ::pwrite(fd, piece, length, where);
            });
            if (done == 0) // no progress and no reason: a full disk, in effect
                errno = ENOSPC;
            return done;
        });
}

bool copyContents(int from, int to, qint64 size)
{
    return CopyThroughBuffer(
        size,
        [&](char *data, qint64 wanted, qint64 offset) -> qint64 {
            const ssize_t got =
                retryingOnInterrupt([&] { return ::pread(from, data, wanted, offset); });
            if (got == 0)
                errno = EIO; // the file is shorter than it was: copy nothing half
            return got;
        },
        [&](const char *data, qint64 length, qint64 offset) {
            return writeAll(to, data, length, offset);
        });
}

bool syncFolder(int folder, int file)
{
    const UniqueFd handle(retryingOnInterrupt(
        [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (handle.isValid())
        return ::fsync(handle.get()) == 0;
    // Opening a folder to read needs read permission, which writing entries into it does not: only
    // that refusal falls back to syncing the whole file system.
    return errno == EACCES && ::syncfs(file) == 0;
}

} // namespace page::detail
