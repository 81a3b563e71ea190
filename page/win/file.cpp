// SPDX-License-Identifier: GPL-3.0-or-later
#include "file.h"

#include "pagefile_p.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>

#include <aclapi.h>

namespace page::detail {

QString reasonFor(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString reason = length ? QString::fromWCharArray(text, length) : QString::number(error);
    LocalFree(text);
    return reason;
}

void refuse(const QString &path, DWORD error)
{
    throw cannotCreate(path, reasonFor(error));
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
    return WriteInPieces(data, size, offset, [file](const char *piece, qint64 length, qint64 where) -> qint64 {
        OVERLAPPED position = at(where);
        DWORD done = 0;
        const DWORD chunk = DWORD(std::min<qint64>(length, 1 << 30));
        return WriteFile(file, piece, chunk, &done, where < 0 ? nullptr : &position) ? qint64(done) : -1;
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
        [&](const char *data, qint64 length, qint64 offset) { return writeAll(to, data, length, offset); });
}

SecurityOf::SecurityOf(HANDLE file)
{
    if (!file)
        return;
    PACL access = nullptr;
    m_valid = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &access, nullptr,
                              &m_descriptor)
        == ERROR_SUCCESS;
    // Protected: nothing the new file's folder would pass on is added.
    if (m_valid)
        SetSecurityDescriptorControl(m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

SecurityOf::~SecurityOf()
{
    LocalFree(m_descriptor);
}

UniqueHandle createHidden(const QString &folder, QString &name, const SecurityOf &security)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.descriptor(), FALSE};
    for (;;) {
        const QString candidate =
            folder + u"/.htmlpage-" + QString::number(QRandomGenerator::global()->generate64(), 36);
        // Shared for deleting: it takes its own name while still open (the
        // copy of a page written in place), which Windows otherwise refuses.
        UniqueHandle file(CreateFileW(nativeOf(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                      security.descriptor() ? &attributes : nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid()) {
            name = candidate;
            return file;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
}

} // namespace page::detail
