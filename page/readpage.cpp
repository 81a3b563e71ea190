// SPDX-License-Identifier: GPL-3.0-or-later
#include "readpage.h"

#include "filename.h"
#include "messages.h"
#include "pagefile.h"
#include "text.h"

#include <QStringDecoder>

namespace page {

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
    // Any further byte order mark is a character of the page.
    QStringDecoder fromUtf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless
                                | QStringConverter::Flag::ConvertInitialBom);
    QString text = fromUtf8(QByteArrayView(bytes).sliced(start));
    if (fromUtf8.hasError())
        throw detail::notUtf8(path);
    if (LineCount(text) > MaxPageLines)
        throw detail::tooManyLinesToOpen(path);
    return text;
}

} // namespace page
