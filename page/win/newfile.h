// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file.h"
#include "metadata.h"

#include <QString>

namespace page::detail {

// A new file in `folder` under a hidden, random name (".htmlpage-..."),
// open for reading and writing, with the access list `metadata` holds (else
// the folder's), to be given its own name once whole; `name` is set to its
// path. An invalid handle where the folder takes none.
UniqueHandle CreateNewFile(const QString &folder, QString &name,
                           const PageMetadata &metadata = PageMetadata());

} // namespace page::detail
