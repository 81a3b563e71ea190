// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a page file is, byte for byte, beyond its text, and reading one:
// each system's half (linux/readfile.cpp, win/readfile.cpp).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace page::detail {

// Written before every page, dropped from one read.
inline constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of the regular file `absolutePath`, which is never opened if it
// is anything else; throws cannotOpen with the system's reason,
// notARegularFile, or tooLargeToOpen beyond `limit` bytes.
QByteArray ReadPageFile(const QString &absolutePath, qint64 limit);

} // namespace page::detail
