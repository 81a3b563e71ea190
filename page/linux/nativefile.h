// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers around POSIX file descriptors, for the page file's POSIX half.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace page::detail {

// An open file descriptor, closed when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : m_fd(fd)
    {
    }
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // Another descriptor of the same open file, closed on exec as every
    // descriptor of the save is.
    UniqueFd duplicate() const { return UniqueFd(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0)); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
};

template <typename Call>
auto retryingOnInterrupt(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

// The C library's description, in the language of the process's locale,
// for every failure alike.
QString reasonFor(int error);

// Throws cannotCreate for `path` with the reason for `error`.
[[noreturn]] void refuse(const QString &path, int error);

// Writes all of `data`, at `offset` when it is not negative; false on any
// failure, errno telling why.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset = -1);

// Copies `size` bytes of `from` from its start to the start of `to`.
bool copyContents(int from, int to, qint64 size);

// Makes the entries of a folder survive a power cut; `file` is any file on
// the same file system, synced whole where the folder cannot be opened to
// be synced (the saver may write it but not read it). False where neither
// works.
bool syncFolder(int folder, int file);

} // namespace page::detail
