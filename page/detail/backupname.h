// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace page::detail {

// The name of a backup of the page named `pageName` made by a save at
// `savedAt`: the page's name and the time, to the second
// ("index.html.2026-12-15-163124.bak"; the `attempt`-th after the first
// gets "-2", "-3", ... before ".bak"), the page's name cut where it must
// be, never inside a character, to fit the 255 a name may have (bytes on
// Linux, UTF-16 units on Windows).
QString BackupName(const QString &pageName, const QDateTime &savedAt, int attempt = 0);

} // namespace page::detail
