// SPDX-License-Identifier: GPL-3.0-or-later
#include "syscalls.h"

#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace syscalls {

namespace {

// The one hook of the whole process, which notify runs and HookGuard sets and clears. It is a
// local static so that it is built on first use: an open or write made while other globals are
// still being built finds an empty hook and goes straight through. Nothing locks it, so a guard
// must come and go while no other thread makes a hooked call.
Hook &currentHook()
{
    static Hook hook;
    return hook;
}

// A hook's own calls run unhooked.
thread_local bool inHook = false;

// Runs the hook; the error it refuses the call with, or 0.
int notify(Call call, int fd, const char *name = nullptr, const void *data = nullptr,
           size_t size = 0, off_t offset = -1, int flags = 0, int fromFolder = -1,
           const char *fromName = nullptr)
{
    // The flag is per thread: while one thread is in the hook, a call from another thread still
    // runs it, perhaps at the same time, so a hook used with threads must guard its own state.
    if (inHook || !currentHook())
        return 0;
    inHook = true;
    Event event;
    event.fromFolder = fromFolder;
    event.fromName = fromName;
    event.call = call;
    event.fd = fd;
    event.name = name;
    // Still the caller's buffer, unlike the names, which QByteArray copies. A hook that keeps the
    // bytes past its return must copy them.
    event.data = static_cast<const char *>(data);
    event.size = size;
    event.offset = offset;
    event.flags = flags;
    currentHook()(event);
    inHook = false;
    // Stays 0 unless the hook called refuse(), and 0 lets the real call go ahead. A hook cannot
    // refuse with error 0.
    return event.refusal;
}

template <typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// A caller passes a mode only when the open may create a file, and reading an argument that was
// not passed is undefined. O_TMPFILE is made of several bits, one of them O_DIRECTORY, so all of
// them are compared: a plain O_DIRECTORY open shares a bit with it but carries no mode, and gets
// 0.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int))
                                                                 : 0;
}

} // namespace

HookGuard::HookGuard(Hook hook)
{
    currentHook() = std::move(hook);
}

// Leaves no hook at all, not the one set before, so guards do not nest: after an inner one goes,
// the outer one's hook no longer runs.
HookGuard::~HookGuard()
{
    currentHook() = nullptr;
}

// Calls the real functions directly, so it raises no event of its own even outside a hook. The
// half is rounded down: of 5 bytes 2 are written, of 1 byte none.
void writeHalf(const Event &write)
{
    static const auto realPwrite = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    static const auto realWrite = real<ssize_t (*)(int, const void *, size_t)>("write");
    // An offset of -1 marks a plain write, which goes to the file position and moves it. A pwrite
    // leaves the position alone: 4096 bytes meant for offset 8192 put 2048 there.
    if (write.offset >= 0)
        realPwrite(write.fd, write.data, write.size / 2, write.offset);
    else
        realWrite(write.fd, write.data, write.size / 2);
}

// Lets a hook tell the sync of a folder from that of a file, since both arrive as Call::Sync. A
// bad descriptor, such as the -1 of an event without one, gives false.
bool isFolder(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace syscalls

using syscalls::Call;
using syscalls::notify;
using syscalls::real;

// Each definition stands in for the C library's, under every name a build
// may call it by (the _2 forms are what _FORTIFY_SOURCE calls).

// Fails the call where the hook refused it.
#define REFUSABLE(NOTIFIED)                                                                        \
    if (const int refused = (NOTIFIED)) {                                                          \
        errno = refused;                                                                           \
        return -1;                                                                                 \
    }
// The event's fd is the folder the name is relative to, as the file has no descriptor yet. The
// mode is passed on even when it is 0, and is ignored unless the flags create a file.
#define HOOKED_OPENAT(NAME)                                                                        \
    extern "C" int NAME(int folder, const char *name, int flags, ...)                              \
    {                                                                                              \
        static const auto call = real<int (*)(int, const char *, int, mode_t)>(#NAME);             \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = syscalls::modeOf(flags, arguments);                                    \
        va_end(arguments);                                                                         \
        REFUSABLE(notify(Call::Open, folder, name, nullptr, 0, -1, flags));                        \
        return call(folder, name, flags, mode);                                                    \
    }
#define HOOKED_OPEN(NAME)                                                                          \
    extern "C" int NAME(const char *name, int flags, ...)                                          \
    {                                                                                              \
        static const auto call = real<int (*)(const char *, int, mode_t)>(#NAME);                  \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = syscalls::modeOf(flags, arguments);                                    \
        va_end(arguments);                                                                         \
        REFUSABLE(notify(Call::Open, -1, name, nullptr, 0, -1, flags));                            \
        return call(name, flags, mode);                                                            \
    }
// These forms have no mode parameter, so there is no argument list to read. The hook gets the same
// event as from a plain open.
#define HOOKED_OPEN_2(NAME)                                                                        \
    extern "C" int NAME(const char *name, int flags)                                               \
    {                                                                                              \
        static const auto call = real<int (*)(const char *, int)>(#NAME);                          \
        REFUSABLE(notify(Call::Open, -1, name, nullptr, 0, -1, flags));                            \
        return call(name, flags);                                                                  \
    }
#define HOOKED_OPENAT_2(NAME)                                                                      \
    extern "C" int NAME(int folder, const char *name, int flags)                                   \
    {                                                                                              \
        static const auto call = real<int (*)(int, const char *, int)>(#NAME);                     \
        REFUSABLE(notify(Call::Open, folder, name, nullptr, 0, -1, flags));                        \
        return call(folder, name, flags);                                                          \
    }

HOOKED_OPENAT(openat)
HOOKED_OPENAT(openat64)
HOOKED_OPENAT_2(__openat_2)
HOOKED_OPENAT_2(__openat64_2)
HOOKED_OPEN(open)
HOOKED_OPEN(open64)
HOOKED_OPEN_2(__open_2)
HOOKED_OPEN_2(__open64_2)

extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    static const auto call = real<ssize_t (*)(int, const void *, size_t)>("write");
    REFUSABLE(notify(Call::Write, fd, nullptr, data, size));
    return call(fd, data, size);
}

// The 64 form is declared with off_t too, so off_t must be 64 bits wide here.
#define HOOKED_PWRITE(NAME)                                                                        \
    extern "C" ssize_t NAME(int fd, const void *data, size_t size, off_t offset)                   \
    {                                                                                              \
        static const auto call = real<ssize_t (*)(int, const void *, size_t, off_t)>(#NAME);       \
        REFUSABLE(notify(Call::Write, fd, nullptr, data, size, offset));                           \
        return call(fd, data, size, offset);                                                       \
    }
HOOKED_PWRITE(pwrite)
HOOKED_PWRITE(pwrite64)

#define HOOKED_FD_CALL(NAME, KIND, SIGNATURE, ARGUMENTS)                                           \
    extern "C" int NAME SIGNATURE                                                                  \
    {                                                                                              \
        static const auto call = real<int(*) SIGNATURE>(#NAME);                                    \
        REFUSABLE(notify(KIND, fd));                                                               \
        return call ARGUMENTS;                                                                     \
    }
HOOKED_FD_CALL(fsync, Call::Sync, (int fd), (fd))
HOOKED_FD_CALL(fdatasync, Call::Sync, (int fd), (fd))
HOOKED_FD_CALL(ftruncate, Call::Truncate, (int fd, off_t size), (fd, size))
HOOKED_FD_CALL(ftruncate64, Call::Truncate, (int fd, off_t size), (fd, size))
HOOKED_FD_CALL(fallocate, Call::Allocate, (int fd, int mode, off_t offset, off_t size),
               (fd, mode, offset, size))
HOOKED_FD_CALL(fallocate64, Call::Allocate, (int fd, int mode, off_t offset, off_t size),
               (fd, mode, offset, size))
HOOKED_FD_CALL(fchmod, Call::Chmod, (int fd, mode_t mode), (fd, mode))
HOOKED_FD_CALL(fchown, Call::Chown, (int fd, uid_t owner, gid_t group), (fd, owner, group))
HOOKED_FD_CALL(fsetxattr, Call::SetAttribute,
               (int fd, const char *name, const void *value, size_t size, int flags),
               (fd, name, value, size, flags))
HOOKED_FD_CALL(syncfs, Call::SyncFileSystem, (int fd), (fd))

extern "C" int rename(const char *from, const char *to)
{
    static const auto call = real<int (*)(const char *, const char *)>("rename");
    // The event puts the new name first, in `name`, and the old one in `fromName`, the reverse of
    // the call's own order.
    REFUSABLE(notify(Call::Rename, -1, to, nullptr, 0, -1, 0, AT_FDCWD, from));
    return call(from, to);
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto call = real<int (*)(int, const char *, int, const char *)>("renameat");
    REFUSABLE(notify(Call::Rename, toFolder, to, nullptr, 0, -1, 0, fromFolder, from));
    return call(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                         unsigned int flags)
{
    static const auto call =
        real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    // The flags let a hook tell a rename that must not replace, or that swaps two files, from a
    // plain one, which reports 0.
    REFUSABLE(notify(Call::Rename, toFolder, to, nullptr, 0, -1, int(flags), fromFolder, from));
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static const auto call = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    // For a file linked by way of /proc/self/fd, `fromName` is that path, not a name the file had.
    REFUSABLE(notify(Call::Link, toFolder, to, nullptr, 0, -1, flags, fromFolder, from));
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlinkat(int folder, const char *name, int flags)
{
    static const auto call = real<int (*)(int, const char *, int)>("unlinkat");
    // With AT_REMOVEDIR in the flags the call removes a folder, yet it is still reported as
    // Unlink.
    REFUSABLE(notify(Call::Unlink, folder, name, nullptr, 0, -1, flags));
    return call(folder, name, flags);
}

extern "C" int unlink(const char *name)
{
    static const auto call = real<int (*)(const char *)>("unlink");
    REFUSABLE(notify(Call::Unlink, -1, name));
    return call(name);
}
