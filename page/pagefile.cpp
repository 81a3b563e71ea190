// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"
#include "pagefile_p.h"

#include <QDir>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace page {

namespace detail {

namespace {

// "<what> \"<absolute path>\". <reason>", the reason without its trailing
// spaces, line breaks and full stops.
Error fileError(const QString &what, const QString &absolutePath, const QString &reason)
{
    QString trimmed = reason;
    while (!trimmed.isEmpty() && QStringView(u" \r\n.").contains(trimmed.back()))
        trimmed.chop(1);
    // A NUL in a name shows as the symbol for it: as itself it is invisible,
    // and it would cut the message short wherever it is read as C text.
    const QString path = QDir::toNativeSeparators(absolutePath).replace(QChar(0), QChar(0x2400));
    return Error(u"%1 \"%2\". %3"_s.arg(what, path, trimmed));
}

} // namespace

Error cannotCreate(const QString &absolutePath, const QString &reason)
{
    return fileError(u"Cannot create file"_s, absolutePath, reason);
}

Error cannotOpen(const QString &absolutePath, const QString &reason)
{
    return fileError(u"Cannot open file"_s, absolutePath, reason);
}

Error streamWriteError()
{
    return Error(u"Stream write error"_s);
}

Error notARegularFileToWrite(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"Only a regular file can be written as a page, and this is a device, a "
                                      u"pipe or a socket"_s);
}

Error strangersFile(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"It belongs to someone else, in a folder others may write to, and is not "
                                      u"written to"_s);
}

Error strangersLink(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"A link on the way belongs to someone else, in a folder others may write "
                                      u"to, and is not followed"_s);
}

Error keptChanging(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"The page kept changing while it was being saved"_s);
}

Error earlierPageNotSafe(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"The earlier page could not be kept safe: it must be written over in place, "
                                      u"and no folder on a disk that survives a power cut takes a copy of it"_s);
}

Error wouldLose(const QString &absolutePath, const QString &what)
{
    return cannotCreate(absolutePath, u"Saving it would take away %1"_s.arg(what));
}

Error copyLeft(const QString &copyPath, const QString &reason)
{
    return fileError(u"The page is saved, but the copy of the earlier page could not be removed:"_s, copyPath, reason);
}

Error streamWriteErrorKeptCopy(const QString &copyPath)
{
    return Error(u"Stream write error. The earlier page is kept whole in \"%1\""_s
                     .arg(QDir::toNativeSeparators(copyPath)));
}

} // namespace detail

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr QStringView PageSuffix = u".html";
constexpr qint64 ByteOrderMarkSize = sizeof ByteOrderMark - 1;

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

Error CannotCreateFile(const QString &absolutePath, const QString &reason)
{
    return detail::cannotCreate(absolutePath, reason);
}

QString PageFileName(const QString &chosen)
{
    return chosen % PageSuffix;
}

void WritePage(const QString &fileName, const QString &pageText)
{
    QString reason;
    const QString path = AbsolutePageName(fileName, &reason);
    if (path.isEmpty())
        throw detail::cannotCreate(fileName, reason);
    const std::unique_ptr<detail::PageDestination> destination =
        detail::OpenPageDestination(path, [&] { return ByteOrderMarkSize + utf8Length(pageText); });
    destination->write(ByteOrderMark, ByteOrderMarkSize);
    writeUtf8(*destination, pageText);
    destination->commit();
}

} // namespace page
