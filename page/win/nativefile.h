// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers around Windows file handles, for the page file's Windows
// half.

#include <QString>

#include <string>
#include <utility>

#include <windows.h>

namespace page::detail {

// An open handle, closed when it goes.
class UniqueHandle
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    {
    }
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle &&other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    UniqueHandle &operator=(UniqueHandle &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;

    HANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != nullptr; }
    void reset()
    {
        if (m_handle)
            CloseHandle(std::exchange(m_handle, nullptr));
    }
    // Closes it, reporting whether the close succeeded.
    bool close() { return CloseHandle(std::exchange(m_handle, nullptr)) != 0; }

private:
    HANDLE m_handle = nullptr;
};

// The system's own description, in the user's language.
QString reasonFor(DWORD error);

// Throws cannotCreate for `path` with the reason for `error`.
[[noreturn]] void refuse(const QString &path, DWORD error);

// Whether the last name of `path` is one Windows keeps for a device (con,
// nul, com1, lpt1... whatever follows its first dot): a file so named,
// made through "\\?\", is one other programs cannot open.
bool NamesADevice(const QString &path);

// The folder of an absolute path with forward slashes.
QString folderOf(const QString &path);

// The path as Windows takes it, past the 260-character limit too.
std::wstring nativeOf(const QString &path);

// Writes all of `data` at `offset`, or where the file's pointer is when
// `offset` is negative; false on any failure.
bool writeAll(HANDLE file, const char *data, qint64 size, qint64 offset = -1);

// Copies `size` bytes of `from` from its start to the start of `to`.
bool copyContents(HANDLE from, HANDLE to, qint64 size);

} // namespace page::detail
