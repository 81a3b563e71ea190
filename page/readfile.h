// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a page's file: each system's half (unix/readfile.cpp,
// win/readfile.cpp).

#include <QByteArray>
#include <QString>

namespace page::detail {

// The bytes of the regular file `absolutePath`, which is never opened if it
// is anything else; throws cannotOpen with the system's reason,
// notARegularFile, or tooLargeToOpen beyond `limit` bytes.
QByteArray ReadPageFile(const QString &absolutePath, qint64 limit);

} // namespace page::detail
