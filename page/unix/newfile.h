// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file.h"
#include "hiddenfiles.h"

#include <QByteArray>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace page::detail {

// A new file in a folder that has no name until it is whole: a crash while
// it is written leaves nothing behind. Made with O_TMPFILE; where the file
// system cannot, a hidden file with a random name stands in, recorded
// (hiddenfiles.h) and removed when the file never takes its own.
class NewFile
{
public:
    // Makes one in `folder` (which must outlive it), at `folderPath` (links
    // followed); nullopt where the folder takes no new file, errno telling
    // why.
    static std::optional<NewFile> create(int folder, const QByteArray &folderPath, mode_t mode);

    NewFile(NewFile &&other) noexcept;
    NewFile &operator=(NewFile &&) = delete;
    ~NewFile();

    int fd() const { return m_file.get(); }
    UniqueFd duplicate() const { return m_file.duplicate(); }
    // Gives the file `name` where nothing has it; false, errno telling why
    // (EEXIST where something has).
    bool link(const QByteArray &name);
    // Gives the file `name` in place of the file there; false, errno
    // telling why.
    bool replace(const QByteArray &name);

private:
    NewFile(int folder, QByteArray folderPath, UniqueFd file);
    // The file no longer has its hidden name: it has its own, or none.
    void hiddenNameGone();
    // Links the anonymous file under a new hidden name.
    bool linkHidden();
    // Takes a new hidden name for the file: `makeIt` gives it that name;
    // false, errno telling why.
    bool takeHiddenName(const std::function<bool(const QByteArray &name)> &makeIt);

    int m_folder = -1;
    QByteArray m_folderPath;
    UniqueFd m_file;
    QByteArray m_hiddenName; // empty while the file has no name
    HiddenFileRecord m_record; // of m_hiddenName
};

} // namespace page::detail
