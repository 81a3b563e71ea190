// SPDX-License-Identifier: GPL-3.0-or-later
#include "newfile.h"

#include <QRandomGenerator>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace page::detail {

namespace {

constexpr char HiddenPrefix[] = ".htmlpage-";

QByteArray hiddenName()
{
    return HiddenPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Hidden files of saves that were killed before their file took its name:
// the saver's own, which no running save holds locked. A save holds its
// file locked from the moment it makes it.
void removeStaleHiddenFiles(int folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return; // a folder the saver may not read: nothing to be seen
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (qstrncmp(entry->d_name, HiddenPrefix, sizeof HiddenPrefix - 1) != 0)
            continue;
        const UniqueFd file(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status;
        if (file.isValid() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)
            && status.st_uid == ::geteuid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Where a file system has no hard links (FAT, exFAT): whether `error` says
// so, rather than that the name cannot be had.
bool noHardLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK;
}

// Where the file system takes no flags for a rename (older FUSE ones).
bool noRenameFlags(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// The path that links an open file anywhere on its file system.
QByteArray linkablePath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Where an anonymous file cannot be made, or never linked (no /proc).
bool fileSystemLacksAnonymousFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

NewFile::NewFile(int folder, UniqueFd file, QByteArray hiddenName)
    : m_folder(folder)
    , m_file(std::move(file))
    , m_hiddenName(std::move(hiddenName))
{
}

NewFile::NewFile(NewFile &&other) noexcept
    : m_folder(other.m_folder)
    , m_file(std::move(other.m_file))
    , m_hiddenName(std::exchange(other.m_hiddenName, QByteArray()))
{
}

NewFile::~NewFile()
{
    if (!m_hiddenName.isEmpty())
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
}

std::optional<NewFile> NewFile::create(int folder, mode_t mode)
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    removeStaleHiddenFiles(folder);
    if (procMounted) {
        const int fd = retryingOnInterrupt(
            [&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB); // held if it ever takes a hidden name
            return NewFile(folder, UniqueFd(fd), QByteArray());
        }
        if (!fileSystemLacksAnonymousFiles(errno))
            return std::nullopt;
    }
    for (;;) {
        const QByteArray name = hiddenName();
        const int fd = retryingOnInterrupt([&] {
            return ::openat(folder, name.constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        });
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return NewFile(folder, UniqueFd(fd), name);
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
}

bool NewFile::linkHidden()
{
    for (;;) {
        const QByteArray name = hiddenName();
        if (::linkat(AT_FDCWD, linkablePath(fd()).constData(), m_folder, name.constData(),
                     AT_SYMLINK_FOLLOW)
            == 0) {
            m_hiddenName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

bool NewFile::link(const QByteArray &name)
{
    if (m_hiddenName.isEmpty())
        return ::linkat(AT_FDCWD, linkablePath(fd()).constData(), m_folder, name.constData(),
                        AT_SYMLINK_FOLLOW)
            == 0;
    if (::linkat(m_folder, m_hiddenName.constData(), m_folder, name.constData(), 0) == 0) {
        ::unlinkat(m_folder, std::exchange(m_hiddenName, QByteArray()).constData(), 0);
        return true;
    }
    if (!noHardLinks(errno))
        return false;
    // No hard links (FAT, exFAT): a rename that replaces nothing...
    if (::renameat2(m_folder, m_hiddenName.constData(), m_folder, name.constData(),
                    RENAME_NOREPLACE)
        == 0) {
        m_hiddenName.clear();
        return true;
    }
    if (!noRenameFlags(errno))
        return false;
    // ...or, where the file system takes no such rename, the name taken
    // first by an empty file of the save's own, which the rename replaces.
    const UniqueFd placeholder(retryingOnInterrupt([&] {
        return ::openat(m_folder, name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }));
    if (!placeholder.isValid())
        return false;
    if (::renameat(m_folder, m_hiddenName.constData(), m_folder, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(m_folder, name.constData(), 0);
        errno = error;
        return false;
    }
    m_hiddenName.clear();
    return true;
}

bool NewFile::replace(const QByteArray &name)
{
    if (m_hiddenName.isEmpty() && !linkHidden())
        return false;
    if (::renameat(m_folder, m_hiddenName.constData(), m_folder, name.constData()) != 0)
        return false;
    m_hiddenName.clear();
    return true;
}

} // namespace page::detail
