// SPDX-License-Identifier: GPL-3.0-or-later
#include "safekeeping.h"

#include "fresh.h"
#include "page.h"
#include "pagefile_p.h"
#include "place.h"

#include <QDateTime>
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

// The longest name most file systems take, in bytes.
constexpr qsizetype NameMax = 255;

// The copy's name: the page's, cut where it must be to leave room for the
// time (at a character's start: the name stays UTF-8), and the time.
QByteArray copyNameFor(const QByteArray &pageName, int attempt)
{
    QByteArray suffix = '.' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s).toLatin1();
    if (attempt > 0)
        suffix += '-' + QByteArray::number(attempt + 1);
    suffix += ".bak";
    qsizetype cut = std::min(pageName.size(), NameMax - suffix.size());
    while (cut > 0 && cut < pageName.size() && (uchar(pageName[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    return pageName.left(cut) + suffix;
}

// A folder whose files a power cut loses.
bool keptInMemory(int folder)
{
    struct statfs fileSystem;
    return ::fstatfs(folder, &fileSystem) == 0
        && (fileSystem.f_type == TMPFS_MAGIC || fileSystem.f_type == RAMFS_MAGIC);
}

// A folder of the saver's own, for a copy: `name` in `parent`.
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
// copy as long as the page's own file system keeps the page.
bool takesCopies(int folder, dev_t pageDevice)
{
    struct stat status;
    return ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0
        && (status.st_dev == pageDevice || !keptInMemory(folder));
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
    PrivateFolder folder{{}, saversFolder(parentPath), "htmlpage", QDir::cleanPath(parentPath) + u"/htmlpage"_s};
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
    PrivateFolder folder{{}, openFolder(AT_FDCWD, slash > 0 ? path.left(slash) : QByteArray("/")), path.mid(slash + 1),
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

// Writes the copy into the new file, syncs it and names it.
bool keepCopy(UniqueFd folder, const QString &folderPath, int page, const struct stat &status,
              const QByteArray &pageName, FreshFile &fresh, PageCopy &copy)
{
    if (!copyContents(page, fresh.fd(), status.st_size))
        return false;
    // The page's owner may read it, not only a saver with more rights.
    if (::fchown(fresh.fd(), status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return false;
    if (::fsync(fresh.fd()) != 0)
        return false;
    for (int attempt = 0;; ++attempt) {
        const QByteArray name = copyNameFor(pageName, attempt);
        if (fresh.link(name)) {
            if (!syncFolder(folder.get(), fresh.fd()))
                return false;
            copy.file = UniqueFd(::dup(fresh.fd()));
            copy.path = folderPath + u'/' + FileNameFromBytes(name);
            copy.name = name;
            copy.folder = std::move(folder);
            return true;
        }
        if (errno != EEXIST || attempt == 99)
            return false;
    }
}


// How a copy into a folder went: made, not begun (the folder takes no new
// file), or begun and failed (as a write fails: a full disk).
enum class Copied { Yes, NotBegun, Failed };

Copied copyInto(UniqueFd folder, const QString &folderPath, int page, const struct stat &status,
                const QByteArray &pageName, PageCopy &copy)
{
    std::optional<FreshFile> fresh = FreshFile::create(folder.get(), 0600);
    if (!fresh)
        return Copied::NotBegun;
    return keepCopy(std::move(folder), folderPath, page, status, pageName, *fresh, copy) ? Copied::Yes
                                                                                        : Copied::Failed;
}

} // namespace

PageCopy KeepPageCopy(const QString &path, int page, const struct stat &status, const PagePlace &place,
                      bool besidePage)
{
    PageCopy copy;
    // Whether any folder that would keep the copy safe was tried: where one
    // was, the copy failed as a write fails (a full disk).
    bool tried = false;
    if (besidePage) {
        UniqueFd beside(::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
        const Copied copied = copyInto(std::move(beside), FileNameFromBytes(place.folderPath), page, status,
                                       place.name, copy);
        if (copied == Copied::Yes)
            return copy;
        tried = copied == Copied::Failed;
    }
    // Each folder is made only when the one before it did not take the
    // copy, and goes again at once if it was made for nothing.
    const std::function<std::optional<PrivateFolder>()> folders[] = {
        [&] { return namedFolder(stateHome(), status.st_dev); },
        [&] { return namedFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), status.st_dev); },
        [&] { return newFolder(QDir::tempPath(), status.st_dev); },
    };
    for (const auto &makeFolder : folders) {
        const std::optional<PrivateFolder> folder = makeFolder();
        if (!folder)
            continue;
        UniqueFd copyFolder(::fcntl(folder->folder.get(), F_DUPFD_CLOEXEC, 0));
        const Copied copied = copyInto(std::move(copyFolder), folder->path, page, status, place.name, copy);
        if (copied == Copied::Yes) {
            copy.parent = UniqueFd(::fcntl(folder->parent.get(), F_DUPFD_CLOEXEC, 0));
            copy.folderName = folder->name;
            break;
        }
        ::unlinkat(folder->parent.get(), folder->name.constData(), AT_REMOVEDIR); // where empty
        tried = tried || copied == Copied::Failed;
    }
    if (!copy.file.isValid())
        throw tried ? streamWriteError() : earlierPageNotSafe(path);
    return copy;
}

bool RemovePageCopy(const PageCopy &copy)
{
    if (::unlinkat(copy.folder.get(), copy.name.constData(), 0) != 0)
        return false;
    if (copy.parent.isValid())
        ::unlinkat(copy.parent.get(), copy.folderName.constData(), AT_REMOVEDIR); // where empty
    return true;
}

} // namespace page::detail
