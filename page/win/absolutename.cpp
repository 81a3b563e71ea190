// SPDX-License-Identifier: GPL-3.0-or-later
#include "filename.h"

#include <QDir>

namespace page {

QString AbsolutePageName(const QString &fileName, QString *)
{
    // Windows takes ".." by name before it looks at the disk: so does Qt.
    return QDir::cleanPath(QDir().absoluteFilePath(fileName));
}

} // namespace page
