// SPDX-License-Identifier: GPL-3.0-or-later
#include "pathwalk.h"

#include "owners.h"

#include "filename.h"
#include "messages.h"

#include <QFile>

#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace page::detail {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int MaxLinkHops = 40;

// The names of a path, outer first; "." and empty ones dropped.
QByteArrayList namesOf(const QByteArray &path)
{
    QByteArrayList names = path.split('/');
    names.removeIf([](const QByteArray &name) { return name.isEmpty() || name == "."; });
    return names;
}

// Opens `name` in `folder` as a folder to look up names in, not following
// a link: a link is walked by hand before this is asked.
UniqueFd openFolder(const QString &path, int folder, const char *name)
{
    const int fd = retryingOnInterrupt(
        [&] { return ::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0)
        refuse(path, errno);
    return UniqueFd(fd);
}

QByteArray parentOf(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

QByteArray linkTarget(const QString &path, int folder, const QByteArray &name)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name.constData(), target, sizeof target);
    if (length < 0)
        refuse(path, errno);
    if (length == sizeof target)
        refuse(path, ENAMETOOLONG);
    return QByteArray(target, length);
}

QByteArray pathInFolder(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

} // namespace

bool PlantedByStranger(const struct stat &folder, const struct stat &entry)
{
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWOTH | S_IWGRP));
    return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

WalkedPath WalkPath(const QString &path)
{
    QByteArrayList pending = namesOf(FileNameBytes(path));
    WalkedPath walked;
    walked.folder = openFolder(path, AT_FDCWD, "/");
    walked.folderPath = "/";
    int hops = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        if (::fstat(walked.folder.get(), &walked.folderStatus) != 0)
            refuse(path, errno);
        if (name == "..") {
            walked.folder = openFolder(path, walked.folder.get(), "..");
            walked.folderPath = parentOf(walked.folderPath);
            continue;
        }
        struct stat status;
        if (::fstatat(walked.folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !pending.isEmpty())
                refuse(path, errno);
            walked.name = name;
            return walked; // a new file
        }
        if (S_ISLNK(status.st_mode)) {
            if (++hops > MaxLinkHops)
                refuse(path, ELOOP);
            if (PlantedByStranger(walked.folderStatus, status))
                throw strangersLink(path);
            const QByteArray target = linkTarget(path, walked.folder.get(), name);
            if (target.startsWith('/')) {
                walked.folder = openFolder(path, AT_FDCWD, "/");
                walked.folderPath = "/";
            }
            pending = namesOf(target) + pending;
            continue;
        }
        if (pending.isEmpty()) {
            walked.name = name;
            walked.existing = status;
            return walked;
        }
        walked.folder = openFolder(path, walked.folder.get(), name.constData());
        walked.folderPath = pathInFolder(walked.folderPath, name);
    }
    // The path, links followed, ends at a folder ("/", or a link to "..").
    refuse(path, EISDIR);
}

} // namespace page::detail
