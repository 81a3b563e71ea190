#include "page.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <cerrno>
#include <system_error>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace page {

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// Encoding in slices keeps a tens-of-megabytes page from being copied whole
// into a second, UTF-8 buffer before it reaches the disk.
constexpr qsizetype SliceLength = 1 << 20;

QString withoutTrailingStops(QString reason)
{
    while (!reason.isEmpty() && QStringView(u" \r\n.").contains(reason.back()))
        reason.chop(1);
    return reason;
}

// The C library's description of an errno value, on every platform
// (qt_error_string takes a Windows error code there).
QString errnoDescription(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// QSaveFile words two refusals in its own terms; the user is owed the
// system's description, as for every other failure to create the file.
QString systemReason(const QSaveFile &file)
{
    const QFileInfo target(file.fileName());
    if (target.isDir())
        return errnoDescription(EISDIR);
    if (target.exists() && !target.isWritable())
        return errnoDescription(EACCES);
    return file.errorString();
}

Error cannotCreate(const QSaveFile &file)
{
    const QString path = QDir::toNativeSeparators(
        QDir::cleanPath(QFileInfo(file.fileName()).absoluteFilePath()));
    return Error(u"Cannot create file \"%1\". %2"_s.arg(path, withoutTrailingStops(systemReason(file))));
}

void writeAll(QSaveFile &file, const char *data, qsizetype size)
{
    if (file.write(data, size) != size)
        throw Error(u"Stream write error"_s);
}

// The slice starting at `pos`, shortened by one so as not to split a
// surrogate pair between two slices.
QStringView sliceAt(QStringView text, qsizetype pos)
{
    QStringView slice = text.mid(pos, SliceLength);
    if (pos + slice.size() < text.size() && slice.back().isHighSurrogate())
        slice.chop(1);
    return slice;
}

// Starts writing the bytes just written out to disk, without waiting: the
// final sync then has little left to do, and encoding overlaps the disk.
void startWriteback(QSaveFile &file, qint64 from, qint64 length)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), from, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

void writeUtf8(QSaveFile &file, QStringView text)
{
    // Stateless, so a lone surrogate becomes U+FFFD (EF BF BD) wherever it
    // stands, at the very end of the page too.
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray buffer(toUtf8.requiredSpace(SliceLength), Qt::Uninitialized);
    for (qsizetype pos = 0; pos < text.size();) {
        const QStringView slice = sliceAt(text, pos);
        const char *end = toUtf8.appendToBuffer(buffer.data(), slice);
        const qint64 from = file.pos();
        writeAll(file, buffer.constData(), end - buffer.constData());
        startWriteback(file, from, file.pos() - from);
        pos += slice.size();
    }
}

} // namespace

QString PageFileName(const QString &chosen)
{
    return chosen % u".html"_s;
}

void WritePage(const QString &fileName, const QString &pageText)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw cannotCreate(file);
    writeAll(file, ByteOrderMark, sizeof ByteOrderMark - 1);
    writeUtf8(file, pageText);
    if (file.commit())
        return;
    // Every byte went out, but the page could not take its name: a name too
    // long for the file system passes as a temporary one, shortened, and
    // fails only here. That is a file that cannot be created.
    if (file.error() == QFileDevice::RenameError)
        throw cannotCreate(file);
    throw Error(u"Stream write error"_s);
}

} // namespace page
