// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <windows.h>

namespace page::detail {

// Checks every name on the way to a page named `path` (absolute, forward
// slashes), as the Linux walk does: a link (a symbolic link or a junction)
// that lies in a folder others may add to, and belongs to neither the
// saver, the folder's owner nor the system, may have been planted there by
// another user, and is not followed. The names a link leads to are walked
// in turn, links among them too. Throws strangersLink for such a link,
// or cannotCreate where a name on the way cannot be looked at for a reason
// other than its not being there yet.
// Other reparse points (a cloud drive's placeholders, say) are not links.
void RefuseStrangersLinks(const QString &path);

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
