// SPDX-License-Identifier: GPL-3.0-or-later
#include "readpage.h"

#include "filename.h"
#include "messages.h"
#include "pagefile.h"

#include <QStringDecoder>

namespace page {

namespace {

// The lines of a page as the boxes hold them: each break (LF, CR LF, a lone
// CR, U+2029) begins one.
qint64 lineCount(QByteArrayView bytes)
{
    // Counted by the library's searches, each far faster than a loop of
    // our own over tens of megabytes.
    return 1 + bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n")
        + bytes.count("\xE2\x80\xA9");
}

} // namespace

QString ReadPage(const QString &fileName)
{
    QString reason;
    const QString path = AbsolutePageName(fileName, &reason);
    if (path.isEmpty())
        throw detail::cannotOpen(fileName, reason);
    // The program writes a byte order mark before a page of up to
    // MaxPageBytes: the mark is not counted.
    const qsizetype markSize = detail::ByteOrderMark.size();
    QByteArray bytes = detail::ReadPageFile(path, MaxPageBytes + markSize);
    const qsizetype start = bytes.startsWith(detail::ByteOrderMark) ? markSize : 0;
    if (bytes.size() - start > MaxPageBytes)
        throw detail::tooLargeToOpen(path);
    if (lineCount(bytes) > MaxPageLines)
        throw detail::tooManyLinesToOpen(path);
    // Any further byte order mark is a character of the page.
    QStringDecoder fromUtf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless
                                | QStringConverter::Flag::ConvertInitialBom);
    QString text = fromUtf8(QByteArrayView(bytes).sliced(start));
    if (fromUtf8.hasError())
        throw detail::notUtf8(path);
    return text;
}

} // namespace page
