// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system's description of an error as a failed save must word it, and
// the errors each fixture meets, by platform: the C library's errno and
// strerror in the process's locale on POSIX systems, the system's error codes
// and messages on Windows.

#ifdef Q_OS_WIN
#include <windows.h>

inline QString systemReason(int error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text, length);
    LocalFree(text);
    while (!reason.isEmpty() && QStringView(u" \r\n.").contains(reason.back()))
        reason.chop(1);
    return reason;
}

// As Wine reports them, where the tests run; a real Windows may word a name
// too long as ERROR_FILENAME_EXCED_RANGE.
namespace SystemError {
constexpr int MissingFolder = ERROR_PATH_NOT_FOUND;
constexpr int ParentIsAFile = ERROR_PATH_NOT_FOUND;
constexpr int NameTooLong = ERROR_FILE_NOT_FOUND;
constexpr int NoPermission = ERROR_ACCESS_DENIED;
// Windows allows no " < > in a name.
constexpr int AngleBracketsInAFolderName = ERROR_INVALID_NAME;
constexpr int QuoteOrAngleBracketInAName = ERROR_INVALID_NAME;
constexpr int InvalidName = ERROR_INVALID_NAME;
constexpr int MissingFile = ERROR_FILE_NOT_FOUND;
constexpr int OpenedAFolder = ERROR_ACCESS_DENIED;
} // namespace SystemError

#else
#include <cerrno>
#include <cstring>

inline QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace SystemError {
constexpr int MissingFolder = ENOENT;
constexpr int ParentIsAFile = ENOTDIR;
constexpr int NameTooLong = ENAMETOOLONG;
constexpr int NoPermission = EACCES;
// Allowed in a name here: the folder just does not exist, and a name with
// them is saved.
constexpr int AngleBracketsInAFolderName = ENOENT;
constexpr int QuoteOrAngleBracketInAName = 0;
// A NUL, which ends a name for the system.
constexpr int InvalidName = EINVAL;
constexpr int MissingFile = ENOENT;
constexpr int OpenedAFolder = EISDIR;
} // namespace SystemError
#endif
