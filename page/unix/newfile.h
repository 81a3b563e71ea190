// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file.h"

#include <QByteArray>

#include <optional>

#include <sys/types.h>

namespace page::detail {

// A new file in a folder that has no name until it is whole: a crash while
// it is written leaves nothing behind. Made with O_TMPFILE; where the file
// system cannot, a hidden file with a random name stands in, removed when
// the file never takes its own.
class NewFile
{
public:
    // Makes one in `folder` (which must outlive it); nullopt where the
    // folder takes no new file, errno telling why.
    static std::optional<NewFile> create(int folder, mode_t mode);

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
    NewFile(int folder, UniqueFd file, QByteArray hiddenName);
    // Links the anonymous file under a new hidden name.
    bool linkHidden();

    int m_folder = -1;
    UniqueFd m_file;
    QByteArray m_hiddenName; // empty while the file has no name
};

} // namespace page::detail
