// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefile.h"

#include "nativefile.h"
#include "fileloops.h"
#include "messages.h"

#include <algorithm>

namespace page::detail {

QByteArray ReadPageFile(const QString &path, qint64 limit)
{
    // The system would read the name only up to its first NUL: another file.
    if (path.contains(QChar(0)))
        throw cannotOpen(path, reasonFor(ERROR_INVALID_NAME));
    // A folder is refused here, by the system.
    UniqueHandle file(CreateFileW(nativeOf(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isValid())
        throw cannotOpen(path, reasonFor(GetLastError()));
    // Reading a device or a pipe could block.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(file.get(), &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw notARegularFile(path);
    const qint64 size = qint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    return ReadToEnd(path, size, limit, [&](char *data, qint64 wanted) {
        DWORD done = 0;
        if (!ReadFile(file.get(), data, DWORD(std::min<qint64>(wanted, 1 << 30)), &done, nullptr))
            throw cannotOpen(path, reasonFor(GetLastError()));
        return qint64(done);
    });
}

} // namespace page::detail
