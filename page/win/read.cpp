/*
 * Reads a whole page file into memory, taking the size the system reports as a first guess only
 * and reading on to the end, within the caller's limit.
 */
#include "pagefile_p.h"

#include "file.h"

#include <algorithm>

namespace page::detail {

QByteArray ReadPageFile(const QString &path, qint64 limit)
{
    // A folder is refused here, by the system.
    UniqueHandle file(CreateFileW(nativeOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isValid())
        throw cannotOpen(path, reasonFor(GetLastError()));
    // Reading a device or a pipe could block.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw notARegularFile(path);
    const qint64 size = qint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    if (size > limit)
        throw tooLargeToOpen(path);
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        // Full, but the end not yet seen: given a high enough limit, an empty file's buffer grows
        // to 4096 bytes, a 10000-byte one's to 20000. The cap of limit + 1 leaves room for the
        // byte that proves a file too long, so no read asks for zero bytes.
        if (got == bytes.size())
            bytes.resize(std::min(limit + 1, std::max<qint64>(bytes.size() * 2, 4096)));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + got, DWORD(std::min<qint64>(bytes.size() - got, 1 << 30)), &read, nullptr))
            throw cannotOpen(path, reasonFor(GetLastError()));
        if (read == 0)
            break;
        got += read;
        if (got > limit)
            throw tooLargeToOpen(path);
    }
    // Drops the tail no read has filled.
    bytes.truncate(got);
    return bytes;
}

} // namespace page::detail
