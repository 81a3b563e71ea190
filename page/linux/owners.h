// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

namespace page::detail {

// Whether an entry of `folder` with `entry`'s owner is a stranger's in a
// shared sticky folder, one all or a group may write to: owned by neither
// the saver nor the folder's owner. The kernel's protected_regular=2 guards
// files so in a group's folder; its protected_symlinks guards links only in
// a folder all may write to, where a group member's planted link would
// lead another member's save to any file of theirs.
bool PlantedByStranger(const struct stat &folder, const struct stat &entry);

} // namespace page::detail
