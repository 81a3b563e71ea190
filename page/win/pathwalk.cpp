// SPDX-License-Identifier: GPL-3.0-or-later
#include "pathwalk.h"

#include "owners.h"

#include "nativefile.h"
#include "messages.h"

#include <QDir>

#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace page::detail {

namespace {

// Whoever owns a link that only the system or an administrator could have
// made: as trusted as root is on Linux.
bool IsSystem(PSID sid)
{
    static const auto trustedInstaller = [] {
        PSID installer = nullptr;
        ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                               &installer);
        return installer;
    }();
    return IsWellKnownSid(sid, WinLocalSystemSid)
        || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
        || (trustedInstaller && EqualSid(sid, trustedInstaller));
}

// Whether the access list lets anyone but the folder's owner, the saver or
// the system add a file or a folder: the Windows form of a folder others
// may write to. What only the folder's contents inherit (CREATOR OWNER's
// rights, say) does not count.
bool OthersMayAdd(PACL access, PSID folderOwner, PSID saver)
{
    if (!access)
        return true;
    constexpr ACCESS_MASK adding =
        FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD index = 0; index < access->AceCount; ++index) {
        void *entry = nullptr;
        if (!GetAce(access, index, &entry))
            continue;
        const auto *allowed = static_cast<const ACCESS_ALLOWED_ACE *>(entry);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE
            || (allowed->Header.AceFlags & INHERIT_ONLY_ACE) || !(allowed->Mask & adding))
            continue;
        auto *sid = const_cast<DWORD *>(&allowed->SidStart);
        if (!EqualSid(sid, folderOwner) && !EqualSid(sid, saver) && !IsSystem(sid))
            return true;
    }
    return false;
}

struct LocalFreeDeleter
{
    void operator()(void *memory) const { LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreeDeleter>;

// The owner and access list of what `file` is open on; null where the
// system cannot say.
SecurityDescriptor DescriptorOf(HANDLE file)
{
    if (!file)
        return nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL access = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &access, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return nullptr;
    return SecurityDescriptor(descriptor);
}

PSID OwnerOf(PSECURITY_DESCRIPTOR descriptor)
{
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    return GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ? owner : nullptr;
}

// The process token's user, as the system gives it.
std::vector<BYTE> SaverToken()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const UniqueHandle closed(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// The user this process saves as, asked of the system once; null where it
// will not say.
PSID Saver()
{
    static const std::vector<BYTE> token = SaverToken();
    return token.empty() ? nullptr : reinterpret_cast<const TOKEN_USER *>(token.data())->User.Sid;
}

UniqueHandle OpenEntry(const QString &path, DWORD access, DWORD flags)
{
    return UniqueHandle(CreateFileW(nativeOf(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

bool IsLink(HANDLE entry)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag)
        && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        && IsReparseTagNameSurrogate(tag.ReparseTag);
}

// How much of `path` names its root: "C:/", or "//server/share/".
qsizetype RootLength(const QString &path)
{
    if (!path.startsWith(u"//"))
        return path.indexOf(u'/') + 1;
    const qsizetype share = path.indexOf(u'/', path.indexOf(u'/', 2) + 1);
    return share < 0 ? path.size() : share + 1;
}

} // namespace

bool PlantedByStranger(PSECURITY_DESCRIPTOR folder, PSID linkOwner, PSID saver)
{
    PSID folderOwner = OwnerOf(folder);
    PACL access = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    // A folder whose owner or access list cannot be read cannot be judged.
    if (!folderOwner || !GetSecurityDescriptorDacl(folder, &present, &access, &defaulted))
        return false;
    // A link that hides its owner is nobody's the saver knows.
    if (linkOwner
        && (EqualSid(linkOwner, saver) || EqualSid(linkOwner, folderOwner) || IsSystem(linkOwner)))
        return false;
    // No access list at all lets everyone in.
    return OthersMayAdd(present ? access : nullptr, folderOwner, saver);
}

bool PlantedByStranger(HANDLE entry, const QString &folderPath)
{
    PSID saver = Saver();
    if (!saver)
        return false;
    const SecurityDescriptor entryDescriptor = DescriptorOf(entry);
    PSID owner = entryDescriptor ? OwnerOf(entryDescriptor.get()) : nullptr;
    if (owner && EqualSid(owner, saver))
        return false;
    const UniqueHandle folder = OpenEntry(folderPath, READ_CONTROL, 0);
    const SecurityDescriptor folderDescriptor = DescriptorOf(folder.get());
    // A folder that hides who may add to it may be anyone's to add to.
    return !folderDescriptor || PlantedByStranger(folderDescriptor.get(), owner, saver);
}

bool OwnedBySaver(HANDLE file)
{
    const SecurityDescriptor descriptor = DescriptorOf(file);
    PSID owner = descriptor ? OwnerOf(descriptor.get()) : nullptr;
    return owner && Saver() && EqualSid(owner, Saver());
}

QString LinkTarget(const QByteArray &reparseData, const QString &linkPath)
{
    // REPARSE_DATA_BUFFER, which only the driver kit's headers declare:
    // a tag, the data's length and a reserved word, then the offsets and
    // lengths (in bytes) of the two names, a symbolic link's flags, and the
    // names themselves.
    const auto word = [&](qsizetype at) {
        return at + 2 <= reparseData.size()
            ? quint16(uchar(reparseData[at]) | uchar(reparseData[at + 1]) << 8)
            : quint16(0);
    };
    if (reparseData.size() < 8)
        return {};
    const quint32 tag = word(0) | quint32(word(2)) << 16;
    const bool symbolicLink = tag == IO_REPARSE_TAG_SYMLINK;
    if (!symbolicLink && tag != IO_REPARSE_TAG_MOUNT_POINT)
        return {};
    const qsizetype names = symbolicLink ? 20 : 16;
    const qsizetype offset = names + word(8);
    const qsizetype length = word(10);
    if (length == 0 || offset + length > reparseData.size())
        return {};
    QString target(reinterpret_cast<const QChar *>(reparseData.constData() + offset), length / 2);
    // Slashes by hand: Qt's own conversion drops the "\??\" it starts with.
    const auto slashed = [](QString path) { return path.replace(u'\\', u'/'); };
    if (symbolicLink && (word(16) & 1)) // SYMLINK_FLAG_RELATIVE
        return QDir::cleanPath(folderOf(linkPath) + u'/' + slashed(target));
    // The system's own form of a path: "\??\C:\…", "\??\UNC\server\…";
    // a volume's name ("\??\Volume{…}") is no path.
    if (target.startsWith(uR"(\??\UNC\)"))
        return QDir::cleanPath(u"//" + slashed(target.mid(8)));
    if (target.startsWith(uR"(\??\)") && target.size() > 6 && target[5] == u':')
        return QDir::cleanPath(slashed(target.mid(4)));
    return {};
}

namespace {

// Where the link open as `link`, at `linkPath`, leads; empty where it
// cannot be read or says nothing a path can be made of.
QString targetOf(HANDLE link, const QString &linkPath)
{
    QByteArray data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, Qt::Uninitialized);
    DWORD returned = 0;
    if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), DWORD(data.size()),
                         &returned, nullptr))
        return {};
    data.truncate(returned);
    return LinkTarget(data, linkPath);
}

// As many links as Windows itself follows in a path.
constexpr int MaxLinkHops = 63;

} // namespace

WalkedPath WalkPath(const QString &path)
{
    // The path as the system will walk it: a link's target takes the link's
    // place, and its own names are walked in turn.
    QString walked = path;
    int hops = 0;
    qsizetype root = RootLength(walked);
    for (qsizetype from = root; root > 0 && from < walked.size();) {
        const qsizetype start = from;
        qsizetype end = walked.indexOf(u'/', start);
        if (end < 0)
            end = walked.size();
        from = end + 1;
        const QString entryPath = walked.left(end);
        const UniqueHandle entry =
            OpenEntry(entryPath, FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
        if (!entry.isValid()) {
            const DWORD error = GetLastError();
            // The rest is not there yet; the save says why, if it must.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return {};
            refuse(path, error);
        }
        if (!IsLink(entry.get()))
            continue;
        const UniqueHandle link = OpenEntry(entryPath, READ_CONTROL, FILE_FLAG_OPEN_REPARSE_POINT);
        if (PlantedByStranger(link.get(), walked.left(std::max(start - 1, root))))
            throw strangersLink(path);
        const QString target = targetOf(entry.get(), entryPath);
        if (target.isEmpty())
            continue; // the system follows it; nothing more can be seen of it
        if (++hops > MaxLinkHops)
            refuse(path, ERROR_CANT_RESOLVE_FILENAME);
        walked = end < walked.size() ? target + walked.mid(end) : target;
        root = RootLength(walked);
        from = root;
    }
    return {};
}

} // namespace page::detail
