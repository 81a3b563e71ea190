// SPDX-License-Identifier: GPL-3.0-or-later
#include "newfile.h"

#include <QRandomGenerator>

namespace page::detail {

UniqueHandle CreateNewFile(const QString &folder, QString &name, const PageMetadata &metadata)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, metadata.descriptor(), FALSE};
    for (;;) {
        const QString candidate =
            folder + u"/.htmlpage-" + QString::number(QRandomGenerator::global()->generate64(), 36);
        // Shared for deleting: it takes its own name while still open (the
        // backup of a page written in place), which Windows otherwise refuses.
        UniqueHandle file(CreateFileW(nativeOf(candidate).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_DELETE,
                                      metadata.descriptor() ? &attributes : nullptr, CREATE_NEW,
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
