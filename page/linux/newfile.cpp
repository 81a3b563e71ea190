// SPDX-License-Identifier: GPL-3.0-or-later
#include "newfile.h"

#include <QRandomGenerator>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace page::detail {

namespace {

constexpr char HiddenPrefix[] = ".htmlpage-";

QByteArray hiddenName()
{
    return HiddenPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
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

NewFile::NewFile(const Folder &folder, UniqueFd file)
    : m_folder(folder.fd)
    , m_folderPath(folder.path)
    , m_file(std::move(file))
{
}

NewFile::NewFile(NewFile &&other) noexcept
    : m_folder(other.m_folder)
    , m_folderPath(std::move(other.m_folderPath))
    , m_file(std::move(other.m_file))
    , m_hiddenName(std::exchange(other.m_hiddenName, QByteArray()))
    , m_record(std::move(other.m_record))
{
}

NewFile::~NewFile()
{
    if (!m_hiddenName.isEmpty())
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
}

std::optional<NewFile> NewFile::create(const Folder &folder, const Access &mode)
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (procMounted) {
        const int fd = retryingOnInterrupt(
            [&] { return ::openat(folder.fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
        if (fd >= 0)
            return NewFile(folder, UniqueFd(fd));
        if (!fileSystemLacksAnonymousFiles(errno))
            return std::nullopt;
    }
    NewFile file(folder, UniqueFd());
    if (!file.takeHiddenName([&](const QByteArray &name) {
            file.m_file = UniqueFd(retryingOnInterrupt([&] {
                return ::openat(folder.fd, name.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            }));
            return file.m_file.isValid();
        }))
        return std::nullopt;
    return file;
}

bool NewFile::takeHiddenName(const std::function<bool(const QByteArray &name)> &makeIt)
{
    for (;;) {
        const QByteArray name = hiddenName();
        // Recorded before it exists: a kill in between leaves a record of
        // nothing, which the next save drops.
        HiddenFileRecord record = HiddenFileRecord::make(m_folderPath, name);
        if (makeIt(name)) {
            m_hiddenName = name;
            m_record = std::move(record);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

void NewFile::hiddenNameGone()
{
    m_hiddenName.clear();
    m_record = {};
}

bool NewFile::linkHidden()
{
    return takeHiddenName([this](const QByteArray &name) {
        return ::linkat(AT_FDCWD, linkablePath(handle()).constData(), m_folder, name.constData(),
                        AT_SYMLINK_FOLLOW)
            == 0;
    });
}

bool NewFile::link(const QByteArray &name)
{
    if (m_hiddenName.isEmpty())
        return ::linkat(AT_FDCWD, linkablePath(handle()).constData(), m_folder, name.constData(),
                        AT_SYMLINK_FOLLOW)
            == 0;
    if (::linkat(m_folder, m_hiddenName.constData(), m_folder, name.constData(), 0) == 0) {
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
        hiddenNameGone();
        return true;
    }
    if (!noHardLinks(errno))
        return false;
    // No hard links (FAT, exFAT): a rename that replaces nothing...
    if (::renameat2(m_folder, m_hiddenName.constData(), m_folder, name.constData(),
                    RENAME_NOREPLACE)
        == 0) {
        hiddenNameGone();
        return true;
    }
    if (!noRenameFlags(errno))
        return false;
    // ...or, where the file system takes no such rename, the name taken
    // first by an empty file of the save's own, which the rename replaces.
    m_record.takingName(name);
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
    hiddenNameGone();
    return true;
}

bool NewFile::replace(const QByteArray &name)
{
    if (m_hiddenName.isEmpty() && !linkHidden())
        return false;
    if (::renameat(m_folder, m_hiddenName.constData(), m_folder, name.constData()) != 0)
        return false;
    hiddenNameGone();
    return true;
}

} // namespace page::detail
