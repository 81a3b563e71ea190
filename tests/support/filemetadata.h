// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a Linux file is besides its bytes, set and read as a test needs:
// file flags (chattr's), extended attributes, an ACL and capabilities in
// the kernel's own forms.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

inline QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

inline int flagsOf(const QString &path)
{
    const int handle = ::open(nameOf(path).constData(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (handle >= 0)
        ::ioctl(handle, FS_IOC_GETFLAGS, &flags);
    if (handle >= 0)
        ::close(handle);
    return flags;
}

inline bool setFlags(const QString &path, int flags)
{
    const int handle = ::open(nameOf(path).constData(), O_RDONLY | O_NONBLOCK);
    const bool done = handle >= 0 && ::ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0;
    if (handle >= 0)
        ::close(handle);
    return done;
}

inline bool setImmutable(const QString &path, bool on)
{
    const int flags = flagsOf(path);
    return setFlags(path, on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL);
}

// Owner, group, mode, number of names, file flags and every extended
// attribute.
inline QStringList metadataOf(const QString &path)
{
    const QByteArray name = nameOf(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return {QStringLiteral("missing")};
    QStringList metadata{QStringLiteral("owner %1 group %2 mode %3 names %4 flags %5")
                             .arg(status.st_uid)
                             .arg(status.st_gid)
                             .arg(status.st_mode, 0, 8)
                             .arg(status.st_nlink)
                             .arg(flagsOf(path), 0, 16)};
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(name.constData(), names.data(), names.size());
    names.truncate(std::max<ssize_t>(size, 0));
    for (const QByteArray &attribute : names.split('\0')) {
        QByteArray value(4096, '\0');
        const ssize_t length = attribute.isEmpty()
            ? -1
            : ::getxattr(name.constData(), attribute.constData(), value.data(), value.size());
        if (length >= 0)
            metadata << QString::fromLatin1(attribute + '=' + value.left(length).toHex());
    }
    return metadata;
}

// An access control list in the kernel's own form: the owner, `user`, the
// group and the others with these permissions.
inline QByteArray acl(quint32 user)
{
    struct Entry
    {
        quint16 tag, permissions;
        quint32 id;
    };
    const Entry entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, user}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    const quint32 version = 2;
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version)
        + QByteArray(reinterpret_cast<const char *>(entries), sizeof entries);
}

// File capabilities in the kernel's own form: cap_net_raw=ep.
inline QByteArray netRawCapability()
{
    const quint32 words[] = {0x02000001, 1u << 13, 0, 0, 0};
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words);
}

inline bool setAttribute(const char *path, const char *name, const QByteArray &value)
{
    return ::setxattr(path, name, value.constData(), value.size(), 0) == 0;
}
