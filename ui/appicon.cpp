// SPDX-License-Identifier: GPL-3.0-or-later
#include "appicon.h"

#include <QIcon>

QIcon ApplicationIcon()
{
    // Qt decodes every file added, at start-up: the window needs no more than
    // 64 pixels (32 at twice the density). The larger sizes are installed for
    // the desktop's launchers.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/htmlpage-%1.png").arg(size), QSize(size, size));
    return icon;
}
