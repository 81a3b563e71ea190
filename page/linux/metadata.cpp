// SPDX-License-Identifier: GPL-3.0-or-later
#include "metadata.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace page::detail {

namespace {

constexpr char CapabilitiesAttribute[] = "security.capability";
constexpr char AclAttribute[] = "system.posix_acl_access";

// The flags of a regular file that a new file can be given (chattr's A, d,
// S, c, C, m, t and j); the rest are the file system's own, or cannot be on
// a page that is being written (immutable, append only).
constexpr int CarriedFlags = FS_NOATIME_FL | FS_NODUMP_FL | FS_SYNC_FL | FS_COMPR_FL | FS_NOCOW_FL
    | FS_NOCOMP_FL | FS_NOTAIL_FL | FS_JOURNAL_DATA_FL;

bool hasCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0
        && (data[capability / 32].effective & (1u << (capability % 32)));
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    gid_t groups[NGROUPS_MAX];
    const int count = ::getgroups(NGROUPS_MAX, groups);
    return std::find(groups, groups + std::max(count, 0), group) != groups + std::max(count, 0);
}

std::optional<QByteArray> attribute(int file, const char *name)
{
    const ssize_t length = ::fgetxattr(file, name, nullptr, 0);
    if (length < 0)
        return std::nullopt;
    QByteArray value(length, Qt::Uninitialized);
    if (::fgetxattr(file, name, value.data(), value.size()) != length)
        return std::nullopt;
    return value;
}

// The names of every extended attribute; nullopt where they cannot be read.
std::optional<QByteArrayList> attributeNames(int file)
{
    ssize_t size = ::flistxattr(file, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP ? std::optional(QByteArrayList())
                                : std::nullopt; // a file system without them
    QByteArray names(size, Qt::Uninitialized);
    size = ::flistxattr(file, names.data(), names.size());
    if (size < 0)
        return std::nullopt;
    names.truncate(size);
    QByteArrayList list = names.split('\0');
    list.removeAll(QByteArray());
    return list;
}

int flagsOf(int file)
{
    int flags = 0;
    return ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

bool giveFlags(int file, int wanted)
{
    if (wanted == 0)
        return true;
    int flags = flagsOf(file) | wanted;
    return ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0 && (flagsOf(file) & wanted) == wanted;
}

} // namespace

PageMetadata::PageMetadata(int page, const struct stat &status)
    : m_status(status)
    , m_flags(flagsOf(page) & CarriedFlags)
{
    const std::optional<QByteArrayList> names = attributeNames(page);
    m_complete = names.has_value();
    for (const QByteArray &name : names.value_or(QByteArrayList())) {
        std::optional<QByteArray> value = attribute(page, name.constData());
        m_complete = m_complete && value.has_value();
        if (name == CapabilitiesAttribute)
            m_capabilities = std::move(value);
        else if (value)
            m_attributes.append({name, *value});
    }
}

bool PageMetadata::hasAttribute(const QByteArray &name) const
{
    return std::any_of(m_attributes.cbegin(), m_attributes.cend(),
                       [&](const auto &attribute) { return attribute.first == name; });
}

bool PageMetadata::giveBeforeWriting(int file) const
{
    if (!m_complete)
        return false;
    struct stat newStatus;
    if (::fstat(file, &newStatus) != 0)
        return false;
    if ((newStatus.st_uid != m_status.st_uid || newStatus.st_gid != m_status.st_gid)
        && ::fchown(file, m_status.st_uid, m_status.st_gid) != 0)
        return false;
    for (const auto &[name, value] : m_attributes) {
        if (::fsetxattr(file, name.constData(), value.constData(), value.size(), 0) != 0)
            return false;
    }
    // A folder's default ACL gives every new file an ACL of its own: the
    // page keeps the access it had, no more.
    if (!hasAttribute(AclAttribute) && ::fremovexattr(file, AclAttribute) != 0 && errno != ENODATA
        && errno != ENOTSUP)
        return false;
    return giveFlags(file, m_flags);
}

bool PageMetadata::giveAfterWriting(int file) const
{
    struct stat status;
    if (::fstat(file, &status) != 0)
        return false;
    const mode_t mode = m_status.st_mode & 07777;
    if ((status.st_mode & 07777) != mode && ::fchmod(file, mode) != 0)
        return false;
    // The kernel may drop a set-group-ID bit without a word.
    if (::fstat(file, &status) != 0 || (status.st_mode & 07777) != mode)
        return false;
    return !m_capabilities
        || ::fsetxattr(file, CapabilitiesAttribute, m_capabilities->constData(),
                       m_capabilities->size(), 0)
        == 0;
}

LostOnSave PageMetadata::lostBySaver() const
{
    // A write takes set-id bits away unless the writer may keep them; only
    // the owner (or a privilege) gives them back, and a set-group-ID bit
    // only an owner in the page's group. A set-group-ID bit without group
    // execute (a mark for locking) stays on a group member's write; the
    // kernel takes it from anyone else's since Linux 6.2.
    const mode_t mode = m_status.st_mode;
    const bool keptOnWrite = hasCapability(CAP_FSETID);
    const bool mayChangeMode = ::geteuid() == m_status.st_uid || hasCapability(CAP_FOWNER);
    const bool member = inGroup(m_status.st_gid);
    if ((mode & S_ISUID) && !keptOnWrite && !mayChangeMode)
        return LostOnSave::SetUserIdBit;
    const bool groupIdTaken = (mode & S_IXGRP) || !member;
    if ((mode & S_ISGID) && !keptOnWrite && groupIdTaken && !(mayChangeMode && member))
        return LostOnSave::SetGroupIdBit;
    if (m_capabilities && !hasCapability(CAP_SETFCAP))
        return LostOnSave::Capabilities;
    return LostOnSave::Nothing;
}

} // namespace page::detail
