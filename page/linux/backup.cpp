// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup.h"

#include "backupname.h"
#include "filename.h"
#include "messages.h"
#include "hiddenfiles.h"
#include "newfile.h"
#include "ownfolder.h"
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

// Whether a copy in `folder` lasts as long as the page on `pageDevice`
// does: a folder a power cut empties takes a copy only of a page that lies
// on such a file system itself. `inMemory` is set where that is why not.
bool lastsAsLongAsThePage(int folder, dev_t pageDevice, bool &inMemory)
{
    struct stat status;
    if (::fstat(folder, &status) != 0)
        return false;
    if (status.st_dev == pageDevice || !keptInMemory(folder))
        return true;
    inMemory = true;
    return false;
}

// `parentPath`/htmlpage, made if missing.
std::optional<OwnFolder> namedFolder(const QString &parentPath, dev_t pageDevice, bool &inMemory)
{
    std::optional<OwnFolder> folder = OpenOwnFolder(parentPath);
    if (folder && !lastsAsLongAsThePage(folder->folder.get(), pageDevice, inMemory)) {
        RemoveWhereEmpty(*folder);
        return std::nullopt;
    }
    return folder;
}

// A new folder of a random name in `parentPath` (the system's temporary
// folder): no one can have made it first.
std::optional<OwnFolder> newFolder(const QString &parentPath, dev_t pageDevice, bool &inMemory)
{
    QByteArray path = FileNameBytes(QDir::cleanPath(parentPath) + u"/htmlpage-XXXXXX"_s);
    if (!::mkdtemp(path.data()))
        return std::nullopt;
    OwnFolder folder;
    folder.path = FileNameFromBytes(path);
    folder.madeOnTheWay = {path};
    folder.folder =
        UniqueFd(::open(path.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.folder.isValid() && SaversAndPrivate(folder.folder.get())
        && lastsAsLongAsThePage(folder.folder.get(), pageDevice, inMemory))
        return folder;
    RemoveWhereEmpty(folder);
    return std::nullopt;
}

// Writes the backup into the new file, syncs it and names it.
bool writeBackup(UniqueFd folder, const QString &folderPath, int page, const struct stat &status,
                 const QByteArray &pageName, const QDateTime &savedAt, NewFile &file,
                 Backup &backup)
{
    if (!copyContents(page, file.handle(), status.st_size))
        return false;
    // The page's owner may read it, not only a saver with more rights.
    // Where the saver may not give it away, or the file system keeps no
    // owners (FUSE's FAT: ENOSYS), it stays the saver's, in a folder closed
    // to others or beside the page.
    if (::fchown(file.handle(), status.st_uid, status.st_gid) != 0 && errno != EPERM
        && errno != ENOSYS)
        return false;
    if (::fsync(file.handle()) != 0)
        return false;
    for (int attempt = 0;; ++attempt) {
        const QByteArray name =
            FileNameBytes(BackupName(FileNameFromBytes(pageName), savedAt, attempt));
        if (file.link(name)) {
            if (!syncFolder(folder.get(), file.handle())) {
                // A name the disk did not confirm is no backup: it goes
                // again, and the next folder is tried.
                if (::unlinkat(folder.get(), name.constData(), 0) != 0)
                    throw copyLeftUnsaved(folderPath + u'/' + FileNameFromBytes(name),
                                          reasonFor(errno));
                return false;
            }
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
                  const QByteArray &pageName, const QDateTime &savedAt, Backup &backup)
{
    std::optional<NewFile> file = NewFile::create({folder.get(), FileNameBytes(folderPath)}, 0600);
    if (!file)
        return Copied::NotBegun;
    return writeBackup(std::move(folder), folderPath, page, status, pageName, savedAt, *file,
                       backup)
        ? Copied::Yes
        : Copied::Failed;
}

} // namespace

Backup KeepBackup(const QString &path, int page, const struct stat &status,
                  const QDateTime &savedAt, const WalkedPath &walked, bool besidePage)
{
    Backup backup;
    // Whether any folder that would keep the backup safe was tried: where
    // one was, the backup failed as a write fails (a full disk).
    bool tried = false;
    // Whether a folder was passed over only because a power cut empties it.
    bool inMemory = false;
    if (besidePage && lastsAsLongAsThePage(walked.folder.get(), status.st_dev, inMemory)) {
        const Copied copied =
            backUpInto(walked.folder.duplicate(), FileNameFromBytes(walked.folderPath), page,
                       status, walked.name, savedAt, backup);
        if (copied == Copied::Yes)
            return backup;
        tried = copied == Copied::Failed;
    }
    // Each folder is made only when the one before it did not take the
    // backup, and goes again at once if it was made for nothing.
    const std::function<std::optional<OwnFolder>()> folders[] = {
        [&] { return namedFolder(StateHome(), status.st_dev, inMemory); },
        [&] {
            return namedFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), status.st_dev, inMemory);
        },
        [&] { return newFolder(QDir::tempPath(), status.st_dev, inMemory); },
    };
    for (const auto &makeFolder : folders) {
        std::optional<OwnFolder> folder = makeFolder();
        if (!folder)
            continue;
        // The page's own folder was cleaned up before the save began.
        CleanUpAfterKilledSaves(folder->folder.get(), FileNameBytes(folder->path));
        const Copied copied = backUpInto(folder->folder.duplicate(), folder->path, page, status,
                                         walked.name, savedAt, backup);
        if (copied == Copied::Yes) {
            backup.ownFolder = std::move(folder);
            break;
        }
        RemoveWhereEmpty(*folder);
        tried = tried || copied == Copied::Failed;
    }
    if (!backup.file.isValid())
        throw tried
            ? streamWriteError()
            : earlierPageNotSafe(path, inMemory ? CopyFolders::OnlyInMemory : CopyFolders::None);
    return backup;
}

bool RemoveBackup(const Backup &backup)
{
    if (::unlinkat(backup.folder.get(), backup.name.constData(), 0) != 0)
        return false;
    if (backup.ownFolder)
        RemoveWhereEmpty(*backup.ownFolder);
    return true;
}

} // namespace page::detail
