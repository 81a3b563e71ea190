// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The loops both systems' file helpers share: each system gives the one
// call that reads or writes some bytes.

#include <QByteArray>
#include <QString>

#include <functional>

namespace page::detail {

// Writes all `size` bytes of `data` through `writeSome`, which writes what
// it can at `offset` (at the file's own position where that is negative)
// and returns how many bytes: 0 or less, the write fails.
bool WriteInPieces(
    const char *data, qint64 size, qint64 offset,
    const std::function<qint64(const char *data, qint64 size, qint64 offset)> &writeSome);

// Copies `size` bytes through a buffer, at the same offsets: `read` returns
// how many bytes it read (0 or less: the copy fails), `write` whether it
// wrote all it was given. It works between any two file systems.
bool CopyThroughBuffer(
    qint64 size, const std::function<qint64(char *data, qint64 size, qint64 offset)> &read,
    const std::function<bool(const char *data, qint64 size, qint64 offset)> &write);

// Reads a file to its end through `read` (which returns how many bytes it
// read, 0 at the end, and throws on a failure), with room first for the
// `expected` bytes the file says it has: it may have grown since. Throws
// tooLargeToOpen for `absolutePath` beyond `limit` bytes.
QByteArray ReadToEnd(const QString &absolutePath, qint64 expected, qint64 limit,
                     const std::function<qint64(char *data, qint64 size)> &read);

} // namespace page::detail
