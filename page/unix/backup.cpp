// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup.h"

#include "backupname.h"
#include "filename.h"
#include "messages.h"
#include "newfile.h"
#include "pathwalk.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// A folder whose files a power cut loses.
bool keptInMemory(int folder)
{
    struct statfs fileSystem;
    return ::fstatfs(folder, &fileSystem) == 0
        && (fileSystem.f_type == TMPFS_MAGIC || fileSystem.f_type == RAMFS_MAGIC);
}

// A folder of the saver's own, for a backup: `name` in `parent`.
struct PrivateFolder
{
    UniqueFd folder;
    UniqueFd parent;
    QByteArray name;
    QString path;
};

UniqueFd openFolder(int at, const QByteArray &name)
{
    return UniqueFd(::openat(at, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether the folder is the saver's, closed to everyone else, and keeps a
// backup as long as the page's own file system keeps the page.
bool takesCopies(int folder, dev_t pageDevice)
{
    struct stat status;
    return ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid()
        && (status.st_mode & 077) == 0 && (status.st_dev == pageDevice || !keptInMemory(folder));
}

// The folder at `parentPath`, made where missing, but only where the
// nearest folder that exists on the way is the saver's: never in a home
// of someone else's (root with another user's HOME).
UniqueFd saversFolder(const QString &parentPath)
{
    if (!QDir::isAbsolutePath(parentPath))
        return {};
    QString existing = QDir::cleanPath(parentPath);
    struct stat status;
    while (::stat(FileNameBytes(existing).constData(), &status) != 0 && existing != u"/"_s)
        existing = QFileInfo(existing).path();
    if (status.st_uid != ::geteuid() || !QDir().mkpath(parentPath))
        return {};
    return openFolder(AT_FDCWD, FileNameBytes(parentPath));
}

// `parentPath`/htmlpage, made if missing.
std::optional<PrivateFolder> namedFolder(const QString &parentPath, dev_t pageDevice)
{
    PrivateFolder folder{
        {}, saversFolder(parentPath), "htmlpage", QDir::cleanPath(parentPath) + u"/htmlpage"_s};
    if (!folder.parent.isValid())
        return std::nullopt;
    const bool made = ::mkdirat(folder.parent.get(), folder.name.constData(), 0700) == 0;
    folder.folder = openFolder(folder.parent.get(), folder.name);
    if (folder.folder.isValid() && takesCopies(folder.folder.get(), pageDevice))
        return folder;
    if (made)
        ::unlinkat(folder.parent.get(), folder.name.constData(), AT_REMOVEDIR);
    return std::nullopt;
}

// A new folder of a random name in `parentPath` (the system's temporary
// folder): no one can have made it first.
std::optional<PrivateFolder> newFolder(const QString &parentPath, dev_t pageDevice)
{
    QByteArray path = FileNameBytes(QDir::cleanPath(parentPath) + u"/htmlpage-XXXXXX"_s);
    if (!::mkdtemp(path.data()))
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf('/');
    PrivateFolder folder{{},
                         openFolder(AT_FDCWD, slash > 0 ? path.left(slash) : QByteArray("/")),
                         path.mid(slash + 1),
                         FileNameFromBytes(path)};
    folder.folder = openFolder(folder.parent.get(), folder.name);
    if (folder.folder.isValid() && takesCopies(folder.folder.get(), pageDevice))
        return folder;
    ::unlinkat(folder.parent.get(), folder.name.constData(), AT_REMOVEDIR);
    return std::nullopt;
}

QString stateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty())
        return state;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + u"/.local/state"_s;
}

// Writes the backup into the new file, syncs it and names it.
bool writeBackup(UniqueFd folder, const QString &folderPath, int page, const struct stat &status,
                 const QByteArray &pageName, NewFile &file, Backup &backup)
{
    if (!copyContents(page, file.fd(), status.st_size))
        return false;
    // The page's owner may read it, not only a saver with more rights.
    if (::fchown(file.fd(), status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return false;
    if (::fsync(file.fd()) != 0)
        return false;
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = FileNameBytes(BackupName(FileNameFromBytes(pageName), attempt));
        if (file.link(name)) {
            if (!syncFolder(folder.get(), file.fd()))
                return false;
            backup.file = file.duplicate();
            backup.path = folderPath + u'/' + FileNameFromBytes(name);
            backup.name = name;
            backup.folder = std::move(folder);
            return true;
        }
        if (errno != EEXIST || attempt == 99)
            return false;
    }
}

// How a backup into a folder went: made, not begun (the folder takes no
// new file), or begun and failed (as a write fails: a full disk).
enum class Copied { Yes, NotBegun, Failed };

Copied backUpInto(UniqueFd folder, const QString &folderPath, int page, const struct stat &status,
                  const QByteArray &pageName, Backup &backup)
{
    std::optional<NewFile> file = NewFile::create(folder.get(), 0600);
    if (!file)
        return Copied::NotBegun;
    return writeBackup(std::move(folder), folderPath, page, status, pageName, *file, backup)
        ? Copied::Yes
        : Copied::Failed;
}

} // namespace

Backup KeepBackup(const QString &path, int page, const struct stat &status,
                  const WalkedPath &walked, bool besidePage)
{
    Backup backup;
    // Whether any folder that would keep the backup safe was tried: where
    // one was, the backup failed as a write fails (a full disk).
    bool tried = false;
    if (besidePage) {
        const Copied copied =
            backUpInto(walked.folder.duplicate(), FileNameFromBytes(walked.folderPath), page,
                       status, walked.name, backup);
        if (copied == Copied::Yes)
            return backup;
        tried = copied == Copied::Failed;
    }
    // Each folder is made only when the one before it did not take the
    // backup, and goes again at once if it was made for nothing.
    const std::function<std::optional<PrivateFolder>()> folders[] = {
        [&] { return namedFolder(stateHome(), status.st_dev); },
        [&] { return namedFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), status.st_dev); },
        [&] { return newFolder(QDir::tempPath(), status.st_dev); },
    };
    for (const auto &makeFolder : folders) {
        std::optional<PrivateFolder> folder = makeFolder();
        if (!folder)
            continue;
        const Copied copied =
            backUpInto(std::move(folder->folder), folder->path, page, status, walked.name, backup);
        if (copied == Copied::Yes) {
            backup.parent = std::move(folder->parent);
            backup.folderName = folder->name;
            break;
        }
        ::unlinkat(folder->parent.get(), folder->name.constData(), AT_REMOVEDIR); // where empty
        tried = tried || copied == Copied::Failed;
    }
    if (!backup.file.isValid())
        throw tried ? streamWriteError() : earlierPageNotSafe(path);
    return backup;
}

bool RemoveBackup(const Backup &backup)
{
    if (::unlinkat(backup.folder.get(), backup.name.constData(), 0) != 0)
        return false;
    if (backup.parent.isValid())
        ::unlinkat(backup.parent.get(), backup.folderName.constData(), AT_REMOVEDIR); // where empty
    return true;
}

} // namespace page::detail
