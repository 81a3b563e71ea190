// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a page over in place, the one way it is done on both systems:
// inplace.cpp keeps the order and what happens on a failure, each system's
// InPlaceFile does the steps.

#include "destination.h"

#include <QString>

#include <memory>

namespace page::detail {

// An existing page written over in place: what each system does to it.
// The order (room, backup, bytes, finish) and what happens on a failure are
// InPlaceDestination's. A step that fails throws the message the user
// would read of it, as every step of a save does.
class InPlaceFile
{
public:
    virtual ~InPlaceFile() = default;

    // Takes room for `size` bytes without changing the page; throws
    // streamWriteError where the disk has none.
    virtual void reserve(qint64 size) = 0;
    // Gives back what it can of the room reserve took, where the page is
    // not written: the page is whole either way, so nothing is said.
    virtual void giveBackRoom() = 0;
    // Makes a complete backup of the earlier page, on disk and synced, and
    // returns its path; throws streamWriteError where none can be made.
    virtual QString keepBackup() = 0;
    // Throws streamWriteError.
    virtual void writeAt(const char *data, qint64 size, qint64 offset) = 0;
    // Cuts the page at `size`, gives it back its mode and what writing
    // took from it, and syncs it; throws streamWriteError.
    virtual void finish(qint64 size) = 0;
    // Writes the backup back over the page and finishes it as it was;
    // throws streamWriteError.
    virtual void putBack() = 0;
    // Removes the backup; throws backupLeft where it cannot.
    virtual void removeBackup() = 0;
};

// Writes over a page in place so that a failure at any point, a crash
// included, leaves the earlier page whole: in the page, put back, or in the
// backup, whose path the message then names.
std::unique_ptr<PageDestination> InPlaceDestination(std::unique_ptr<InPlaceFile> file,
                                                    qint64 pageSize);

} // namespace page::detail
