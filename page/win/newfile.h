// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file.h"
#include "metadata.h"

#include <QString>

namespace page::detail {

// A new file in `folder` under a hidden, random name (".htmlpage-..."),
// open for reading and writing, with the access list `metadata` holds (else
// the folder's), to be given its own name once whole; `name` is set to its
// path. An invalid handle where the folder takes none. The system deletes
// it when its last handle closes, a killed program's too, until
// KeepOnClose.
UniqueHandle CreateNewFile(const QString &folder, QString &name,
                           const PageMetadata &metadata = PageMetadata());

// Keeps a file from CreateNewFile once its handle closes, as it must be
// before it takes a name of its own; false where it cannot be kept.
bool KeepOnClose(HANDLE file);

} // namespace page::detail
