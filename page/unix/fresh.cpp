/*
 * Creates a file in a folder that stays nameless, or under a random hidden name, until its caller
 * gives it a final one. An anonymous file is tried first, and a hidden one stands in where the
 * file system or a missing /proc rules that out. An empty m_hiddenName means there is no hidden
 * entry to clean up, and naming and destruction both branch on it.
 */
#include "fresh.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace page::detail {

namespace {

QByteArray hiddenName()
{
    // At most 23 bytes: the 10 of the prefix and up to 13 base-36 digits for 64 bits.
    return ".htmlpage-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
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

FreshFile::FreshFile(int folder, UniqueFd file, QByteArray hiddenName)
    : m_folder(folder)
    , m_file(std::move(file))
    , m_hiddenName(std::move(hiddenName))
{
}

FreshFile::FreshFile(FreshFile &&other) noexcept
    : m_folder(other.m_folder)
    , m_file(std::move(other.m_file))
    , m_hiddenName(std::exchange(other.m_hiddenName, QByteArray()))
{
}

FreshFile::~FreshFile()
{
    // m_folder is only borrowed, so it must still be open here.
    if (!m_hiddenName.isEmpty())
        ::unlinkat(m_folder, m_hiddenName.constData(), 0);
}

std::optional<FreshFile> FreshFile::create(int folder, mode_t mode)
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (procMounted) {
        const int fd = retryingOnInterrupt(
            [&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
        if (fd >= 0)
            return FreshFile(folder, UniqueFd(fd), QByteArray());
        if (!fileSystemLacksAnonymousFiles(errno))
            return std::nullopt;
    }
    for (;;) {
        const QByteArray name = hiddenName();
        const int fd = retryingOnInterrupt([&] {
            return ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        });
        if (fd >= 0)
            return FreshFile(folder, UniqueFd(fd), name);
        if (errno != EEXIST)
            return std::nullopt;
    }
}

bool FreshFile::linkHidden()
{
    for (;;) {
        const QByteArray name = hiddenName();
        if (::linkat(AT_FDCWD, linkablePath(fd()).constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_hiddenName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

bool FreshFile::link(const QByteArray &name)
{
    if (m_hiddenName.isEmpty())
        return ::linkat(AT_FDCWD, linkablePath(fd()).constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    // A hard link, not a rename: it fails with EEXIST where a rename would replace the file there.
    if (::linkat(m_folder, m_hiddenName.constData(), m_folder, name.constData(), 0) != 0)
        return false;
    ::unlinkat(m_folder, std::exchange(m_hiddenName, QByteArray()).constData(), 0);
    return true;
}

bool FreshFile::replace(const QByteArray &name)
{
    // A rename needs a name to start from, so an anonymous file gets a hidden one first. If the
    // rename then fails, the destructor removes it.
    if (m_hiddenName.isEmpty() && !linkHidden())
        return false;
    if (::renameat(m_folder, m_hiddenName.constData(), m_folder, name.constData()) != 0)
        return false;
    m_hiddenName.clear();
    return true;
}

} // namespace page::detail
