// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileloops.h"

#include "messages.h"

#include <algorithm>

namespace page::detail {

// Repeats partial reads and writes until the job is done, leaving the system calls to the
// callbacks. Two loops count down a known size; ReadToEnd goes on until a read returns 0. In
// WriteInPieces a negative offset is left alone, since adding to it could turn it into a real
// position.
bool WriteInPieces(
    const char *data, qint64 size, qint64 offset,
    const std::function<qint64(const char *data, qint64 size, qint64 offset)> &writeSome)
{
    while (size > 0) {
        const qint64 done = writeSome(data, size, offset);
        if (done <= 0)
            return false;
        data += done;
        size -= done;
        if (offset >= 0)
            offset += done;
    }
    return true;
}

bool CopyThroughBuffer(
    qint64 size, const std::function<qint64(char *data, qint64 size, qint64 offset)> &read,
    const std::function<bool(const char *data, qint64 size, qint64 offset)> &write)
{
    char buffer[64 * 1024];
    for (qint64 offset = 0; offset < size;) {
        // 100000 bytes go as 65536 and 34464 when reads are full; a short read just makes more
        // rounds.
        const qint64 got = read(buffer, std::min<qint64>(size - offset, sizeof buffer), offset);
        if (got <= 0 || !write(buffer, got, offset))
            return false;
        offset += got;
    }
    return true;
}

QByteArray ReadToEnd(const QString &absolutePath, qint64 expected, qint64 limit,
                     const std::function<qint64(char *data, qint64 size)> &read)
{
    if (expected > limit)
        throw tooLargeToOpen(absolutePath);
    QByteArray bytes(expected, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        // A full buffer grows first, as a read into no room could pass for the end. One byte
        // beyond the limit is enough to tell that the file is too large.
        if (got == bytes.size())
            bytes.resize(std::min(limit + 1, std::max<qint64>(bytes.size() * 2, 4096)));
        const qint64 done = read(bytes.data() + got, bytes.size() - got);
        if (done == 0)
            break;
        got += done;
        if (got > limit)
            throw tooLargeToOpen(absolutePath);
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace page::detail
