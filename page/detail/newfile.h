// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file that is whole before anyone sees it under a name: the new page
// that takes the earlier one's place, a new page, the backup of a page
// written in place. Each system makes it its own way (linux/newfile.cpp,
// win/newfile.cpp).

#include "nativefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

#ifdef Q_OS_WIN
#include "metadata.h"
#else
#include "hiddenfiles.h"
#include <functional>
#include <sys/types.h>
#endif

namespace page::detail {

// A new file in a folder that has no name of its own until it is whole: a
// crash while it is written leaves nothing behind, and one that never
// takes its name is removed with the object.
// - Linux: made with O_TMPFILE; where the file system cannot, a hidden
//   file with a random name stands in, recorded (hiddenfiles.h).
// - Windows: a hidden file with a random name (".htmlpage-..."), which the
//   system deletes when its last handle closes, a killed program's too,
//   until the file is to take its name.
class NewFile
{
public:
    // Each system's words for the folder a file is made in, what the new
    // file is given from its first byte on, a name for it, and an open
    // file.
#ifdef Q_OS_WIN
    struct Folder
    {
        QString path;
    };
    // Its access list: the file is open to no one the page is not.
    using Access = PageMetadata;
    using Name = QString; // a path
    using Handle = HANDLE;
#else
    struct Folder
    {
        int fd; // which must outlive the file
        QByteArray path; // links followed
    };
    using Access = mode_t;
    using Name = QByteArray; // in the folder
    using Handle = int;
#endif

    // Makes one in `folder`; nullopt where the folder takes no new file,
    // the system's error telling why.
    static std::optional<NewFile> create(const Folder &folder, const Access &access);

    NewFile(NewFile &&other) noexcept;
    NewFile &operator=(NewFile &&) = delete;
    ~NewFile();

    // clang-format 14 takes the one-line members here for functions
    // outside a class: the branches below mislead it.
    // clang-format off
    Handle handle() const { return m_file.get(); }
    // Gives the file `name` where nothing has it; false, the system's error
    // telling why (that something has it, where it does).
    bool link(const Name &name);

#ifdef Q_OS_WIN
    // Closes the file, kept, for what renames it only once it is closed;
    // false where it cannot be kept.
    bool close();
    // Where the file is while it has no name of its own.
    const QString &path() const { return m_path; }
    // The file has been given a name of its own by other means: it stays.
    void named() { m_path.clear(); }
#else
    UniqueFd duplicate() const { return m_file.duplicate(); }
    // Gives the file `name` in place of the file there; false, errno
    // telling why.
    bool replace(const QByteArray &name);
#endif
    // clang-format on

private:
#ifdef Q_OS_WIN
    NewFile(UniqueHandle file, QString path);
    bool keepOnClose();

    UniqueHandle m_file;
    QString m_path; // empty once it has its own name
#else
    NewFile(const Folder &folder, UniqueFd file);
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
#endif
};

} // namespace page::detail
