// SPDX-License-Identifier: GPL-3.0-or-later
#include "writepage.h"

#include "destination.h"
#include "filename.h"
#include "messages.h"
#include "pagefile.h"

#include <QStringEncoder>

namespace page {

namespace {

// Encoding in slices keeps a tens-of-megabytes page from being copied whole
// into a second, UTF-8 buffer before it reaches the disk.
constexpr qsizetype SliceLength = 1 << 20;

// The slice starting at `pos`, shortened by one so as not to split a
// surrogate pair between two slices.
QStringView sliceAt(QStringView text, qsizetype pos)
{
    QStringView slice = text.mid(pos, SliceLength);
    if (pos + slice.size() < text.size() && slice.back().isHighSurrogate())
        slice.chop(1);
    return slice;
}

// The length of `text` in UTF-8, a lone surrogate counted as U+FFFD: known
// before writing, so that a page written in place can have its room
// reserved first.
qint64 utf8Length(QStringView text)
{
    qint64 length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length += 4, ++i;
        else
            length += 3;
    }
    return length;
}

void writeUtf8(detail::PageDestination &destination, QStringView text)
{
    // Stateless, so a lone surrogate becomes U+FFFD (EF BF BD) wherever it
    // stands, at the very end of the page too.
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray buffer(toUtf8.requiredSpace(SliceLength), Qt::Uninitialized);
    for (qsizetype pos = 0; pos < text.size();) {
        const QStringView slice = sliceAt(text, pos);
        const char *end = toUtf8.appendToBuffer(buffer.data(), slice);
        destination.write(buffer.constData(), end - buffer.constData());
        pos += slice.size();
    }
}

} // namespace

void WritePage(const QString &fileName, const QString &pageText)
{
    QString reason;
    const QString path = AbsolutePageName(fileName, &reason);
    if (path.isEmpty())
        throw detail::cannotCreate(fileName, reason);
    const std::unique_ptr<detail::PageDestination> destination = detail::OpenPageDestination(
        path, [&] { return detail::ByteOrderMark.size() + utf8Length(pageText); });
    destination->write(detail::ByteOrderMark.data(), detail::ByteOrderMark.size());
    writeUtf8(*destination, pageText);
    destination->commit();
}

} // namespace page
