// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a file system has no anonymous files (FAT, exFAT), a save's new file
// is first a hidden file of a random name. Each is recorded, before it is
// made, in the saver's state folder: a save killed before its file took its
// own name leaves the record, and the next save into that folder finishes
// what it was doing or removes the file. A file that no record names is
// never touched, whatever its name: it may be a page of the user's.

#include "nativefile.h"
#include "ownfolder.h"

#include <QByteArray>

#include <optional>

namespace page::detail {

// The record of one hidden file, kept while the save that made the file
// runs (locked, so that no other save takes it for a killed one's), and
// dropped when it goes: once the file has its own name or is gone.
class HiddenFileRecord
{
public:
    // Records `hiddenName` in `folderPath` (links followed); an empty record
    // where the state folder takes none: the file is then left where a
    // kill leaves it.
    static HiddenFileRecord make(const QByteArray &folderPath, const QByteArray &hiddenName);

    HiddenFileRecord() = default;
    HiddenFileRecord(HiddenFileRecord &&other) noexcept;
    HiddenFileRecord &operator=(HiddenFileRecord &&other) noexcept;
    ~HiddenFileRecord() { drop(); }

    // The file, whole and synced, is about to take `name` through an empty
    // placeholder of the save's own: a save killed in between is finished
    // by the next.
    void takingName(const QByteArray &name);

private:
    // Removes the record, and the folders made for it where empty; errno
    // as it was.
    void drop();

    std::optional<OwnFolder> m_stateFolder;
    QByteArray m_name; // in the state folder
    UniqueFd m_file;
};

// Finishes or removes the hidden files that killed saves left in `folder`
// (at `folderPath`, links followed), never touching `pageName`, the page
// being saved. Whether anything in the folder changed.
bool CleanUpAfterKilledSaves(int folder, const QByteArray &folderPath,
                             const QByteArray &pageName = {});

} // namespace page::detail
