// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "nativefile.h"

#include <QByteArrayList>
#include <QString>

#include <optional>

namespace page::detail {

// A folder of the saver's own, closed to everyone else, outside the page's
// folder, and the folders made on the way to it, which go again once
// empty, so that a save leaves no empty folder behind.
struct OwnFolder
{
    UniqueFd folder;
    QString path;
    QByteArrayList madeOnTheWay; // absolute, the innermost first
};

// `parentPath`/htmlpage, made if missing, together with the folders on the
// way where the nearest one that exists is the saver's: never in a home of
// someone else's (root with another user's HOME). A link on the way that
// the saver's own folder holds is followed (a ~/.local/state kept on
// another disk); the htmlpage folder itself must be no link. nullopt where
// no such folder can be had; with `make` false, where it is not there yet.
std::optional<OwnFolder> OpenOwnFolder(const QString &parentPath, bool make = true);

// Whether the folder is the saver's and closed to everyone else.
bool SaversAndPrivate(int folder);

// The saver's state folder: $XDG_STATE_HOME, by default ~/.local/state;
// empty where neither is set.
QString StateHome();

// Removes the folder and the folders made on the way to it, each only
// where it is empty.
void RemoveWhereEmpty(const OwnFolder &folder);

} // namespace page::detail
