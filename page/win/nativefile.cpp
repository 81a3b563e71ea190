// SPDX-License-Identifier: GPL-3.0-or-later
#include "nativefile.h"

#include "fileloops.h"
#include "messages.h"
#include "savedecision.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

QString reasonFor(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString reason = length ? QString::fromWCharArray(text, length) : QString::number(error);
    LocalFree(text);
    return reason;
}

void refuse(const QString &path, DWORD error)
{
    throw cannotCreate(path, reasonFor(error));
}

QString SystemReasonFor(Refusal refusal)
{
    // Windows has no words of its own for a folder under the name: opening
    // one for writing says "Access is denied", which misleads.
    return refusal == Refusal::Folder ? folderUnderName() : reasonFor(ERROR_ACCESS_DENIED);
}

bool NamesADevice(const QString &path)
{
    static const QRegularExpression device(
        uR"(^(con|prn|aux|nul|conin\$|conout\$|(com|lpt)[0-9\x{b9}\x{b2}\x{b3}]) *(\..*)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return device.match(path.mid(path.lastIndexOf(u'/') + 1)).hasMatch();
}

QString folderOf(const QString &path)
{
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
}

std::wstring nativeOf(const QString &path)
{
    // "\\?\" lifts the 260-character limit of a path; Windows then takes
    // the path as it is, which for a page's is absolute and clean.
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(uR"(\\?\)"))
        return native.toStdWString();
    if (native.startsWith(uR"(\\)"))
        return QString(uR"(\\?\UNC\)" + native.mid(2)).toStdWString();
    if (native.size() >= 3 && native[1] == u':' && native[2] == u'\\')
        return QString(uR"(\\?\)" + native).toStdWString();
    return native.toStdWString();
}

namespace {

// Where a read or a write on a synchronous handle takes place.
OVERLAPPED at(qint64 offset)
{
    OVERLAPPED position{};
    position.Offset = DWORD(offset);
    position.OffsetHigh = DWORD(offset >> 32);
    return position;
}

} // namespace

bool writeAll(HANDLE file, const char *data, qint64 size, qint64 offset)
{
    return WriteInPieces(
        data, size, offset, [file](const char *piece, qint64 length, qint64 where) -> qint64 {
            OVERLAPPED position = at(where);
            DWORD done = 0;
            const DWORD chunk = DWORD(std::min<qint64>(length, 1 << 30));
            return WriteFile(file, piece, chunk, &done, where < 0 ? nullptr : &position)
                ? qint64(done)
                : -1;
        });
}

bool copyContents(HANDLE from, HANDLE to, qint64 size)
{
    return CopyThroughBuffer(
        size,
        [&](char *data, qint64 wanted, qint64 offset) -> qint64 {
            OVERLAPPED position = at(offset);
            DWORD got = 0;
            return ReadFile(from, data, DWORD(wanted), &got, &position) ? qint64(got) : -1;
        },
        [&](const char *data, qint64 length, qint64 offset) {
            return writeAll(to, data, length, offset);
        });
}

} // namespace page::detail
