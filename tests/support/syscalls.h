// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The calls into the C library that a save makes, watched by a test: the
// test's executable defines them, so the page library, linked into it, calls
// these first, and each runs the test's hook before the real call. A hook
// may do anything: record the call, swap a file, make a folder immutable,
// crash the process in the middle of a write, or refuse the call with an
// error of its choosing (Event::refuse).

#include <QByteArray>

#include <functional>

#include <sys/types.h>

namespace syscalls {

enum class Call {
    Open, // open, openat: `name` is the name opened
    Write, // write, pwrite: `data` and `size` are what is to be written
    Sync, // fsync, fdatasync
    Truncate, // ftruncate
    Allocate, // fallocate
    Rename, // rename, renameat, renameat2: `name` is the new name
    Link, // link, linkat: `name` is the new name
    Unlink, // unlink, unlinkat
    Chmod, // fchmod
    Chown, // fchown
    SetAttribute, // fsetxattr
    SyncFileSystem, // syncfs
};

struct Event
{
    Call call = Call::Open;
    int fd = -1; // the file the call acts on, or -1
    QByteArray name; // the name it acts on, if any
    const char *data = nullptr;
    size_t size = 0;
    off_t offset = -1; // where a pwrite writes; -1 for write
    int flags = 0; // an open's flags
    // Link and Rename: the file that takes the name, in `fromFolder` (or
    // AT_FDCWD) as `fromName`.
    int fromFolder = -1;
    QByteArray fromName;
    // Set by a hook: the call fails with this error instead of being made.
    mutable int refusal = 0;

    void refuse(int error) const { refusal = error; }
};

using Hook = std::function<void(const Event &)>;

// Runs `hook` before each call until the returned guard goes.
class HookGuard
{
public:
    explicit HookGuard(Hook hook);
    ~HookGuard();
    HookGuard(const HookGuard &) = delete;
    HookGuard &operator=(const HookGuard &) = delete;
};

// Writes the first half of what a Write event was to write, for real: a
// crash right after it leaves a write half done.
void writeHalf(const Event &write);

// Whether `fd` is an open folder.
bool isFolder(int fd);

} // namespace syscalls
