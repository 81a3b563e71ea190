// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Who owns what, for the rule on an entry a stranger may have planted
// (pathwalk.h).

#include <QString>

#include <windows.h>

namespace page::detail {

// Whether `entry` (open with READ_CONTROL), in the folder `folderPath`, is
// a stranger's: the same rule as for a link, asked of a page that is there.
bool PlantedByStranger(HANDLE entry, const QString &folderPath);

// Whether the saver owns `file` (open with READ_CONTROL): a file that takes
// another's place takes the saver as its owner.
bool OwnedBySaver(HANDLE file);

// Where a link at `linkPath` leads, read from its reparse data (a symbolic
// link's or a junction's): an absolute path with forward slashes; empty
// where the data names no path.
QString LinkTarget(const QByteArray &reparseData, const QString &linkPath);

// Whether a link owned by `linkOwner` (null where the link hides it), in a
// folder with the security descriptor `folder` (owner and access list), is
// a stranger's for `saver`.
bool PlantedByStranger(PSECURITY_DESCRIPTOR folder, PSID linkOwner, PSID saver);

} // namespace page::detail
