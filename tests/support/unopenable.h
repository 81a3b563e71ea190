// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files.h"
#include "readpage.h"

#include <QDir>
#include <QFile>
#include <QString>

// Files in `folder` that cannot be opened as pages, each for a reason of its
// own: a folder (folder), Latin-1 text (latin1.html), a UTF-8 sequence cut
// short (cut.html), a surrogate written as UTF-8 (surrogate.html), UTF-16
// (utf16.html), a file one byte past page::MaxPageBytes (huge.html, sparse), and one of
// a line more than the program opens (lines.html). False if one could not
// be made.
inline bool makeUnopenablePages(const QString &folder)
{
    const QDir dir(folder);
    QFile huge(dir.filePath(QStringLiteral("huge.html")));
    const bool hugeMade = huge.open(QIODevice::WriteOnly) && huge.resize(page::MaxPageBytes + 1);
    huge.close();
    return hugeMade && dir.mkdir(QStringLiteral("folder"))
        && writeBytes(dir.filePath(QStringLiteral("lines.html")),
                      QByteArray(page::MaxPageLines, '\n'))
        && writeBytes(dir.filePath(QStringLiteral("latin1.html")), "<body>caf\xE9</body>")
        && writeBytes(dir.filePath(QStringLiteral("cut.html")), "\xD0\x96\xD0")
        && writeBytes(dir.filePath(QStringLiteral("surrogate.html")), "\xED\xA0\x80")
        && writeBytes(dir.filePath(QStringLiteral("utf16.html")),
                      QByteArray("\xFF\xFE<\0p\0>\0", 8));
}
