// SPDX-License-Identifier: GPL-3.0-or-later
#include "newfile.h"

#include <QRandomGenerator>

namespace page::detail {

namespace {

bool deleteOnClose(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{remove};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

UniqueHandle CreateNewFile(const QString &folder, QString &name, const PageMetadata &metadata)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, metadata.descriptor(), FALSE};
    for (;;) {
        const QString candidate =
            folder + u"/.htmlpage-" + QString::number(QRandomGenerator::global()->generate64(), 36);
        // Shared for deleting: it takes its own name while still open (the
        // backup of a page written in place), which Windows otherwise refuses.
        UniqueHandle file(CreateFileW(nativeOf(candidate).c_str(),
                                      GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                      metadata.descriptor() ? &attributes : nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid()) {
            name = candidate;
            // Nothing is left of it if the program is killed before it is
            // whole. Where a file system cannot do this, the save itself
            // still removes it on every failure.
            deleteOnClose(file.get(), true);
            return file;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
}

bool KeepOnClose(HANDLE file)
{
    return deleteOnClose(file, false);
}

} // namespace page::detail
