// SPDX-License-Identifier: GPL-3.0-or-later
#include "destination.h"

#include "inplace.h"
#include "messages.h"
#include "savedecision.h"

#include "nativefile.h"
#include "hiddenfiles.h"
#include "newfile.h"
#include "metadata.h"
#include "owners.h"
#include "pathwalk.h"
#include "backup.h"
#include "endrequests.h"

#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace page::detail {

namespace {

// How often the path is walked again when the page changed between the
// walk and its opening (a link swapped in, say) before the save gives up.
constexpr int MaxWalks = 3;

struct OpenedPage
{
    UniqueFd fd;
    struct stat status = {};
    bool readable = false;
};

// The page the walk found, opened for writing but not changed, and read too
// where the saver may. nullopt where it is no longer what the walk found.
std::optional<OpenedPage> openExisting(const QString &path, const WalkedPath &walked)
{
    const auto openFor = [&](int access) {
        return retryingOnInterrupt([&] {
            return ::openat(walked.folder.get(), walked.name.constData(),
                            access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        });
    };
    OpenedPage page;
    int fd = openFor(O_RDWR);
    page.readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = openFor(O_WRONLY);
    if (fd < 0 && (errno == ELOOP || errno == ENOENT))
        return std::nullopt;
    if (fd < 0)
        refuse(path, errno);
    page.fd = UniqueFd(fd);
    if (::fstat(fd, &page.status) != 0)
        refuse(path, errno);
    if (page.status.st_dev != walked.existing->st_dev
        || page.status.st_ino != walked.existing->st_ino)
        return std::nullopt;
    return page;
}

// A folder where a name, once made, cannot be taken away or replaced
// (chattr +a): a page there is written in place, and nothing is made there
// that would have to go again.
bool appendOnly(int folder)
{
    // Asked of the folder itself, which a saver who may not read it cannot
    // open for the flags; file systems that do not say so through statx
    // are asked for their flags.
    struct statx status;
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status) == 0
        && (status.stx_attributes_mask & STATX_ATTR_APPEND))
        return status.stx_attributes & STATX_ATTR_APPEND;
    const UniqueFd opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return opened.isValid() && ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) == 0
        && (flags & FS_APPEND_FL);
}

// The page goes to a new file, which takes the page's name once every byte
// is on disk: in place of the earlier page, given what that page is, or as
// a name that did not exist.
class NewFileDestination final : public PageDestination
{
public:
    NewFileDestination(const QString &path, WalkedPath walked, NewFile file,
                       std::optional<PageMetadata> earlier)
        : m_path(path)
        , m_walked(std::move(walked))
        , m_file(std::move(file))
        , m_earlier(std::move(earlier))
    {
    }

    void write(const char *data, qint64 size) override
    {
        if (!writeAll(m_file.handle(), data, size))
            throw streamWriteError();
        // Starts the disk on these bytes without waiting: the final sync
        // then has little left to do, and encoding overlaps the disk.
        ::sync_file_range(m_file.handle(), m_written, size, SYNC_FILE_RANGE_WRITE);
        m_written += size;
    }

    void commit() override
    {
        if ((m_earlier && !m_earlier->giveAfterWriting(m_file.handle()))
            || ::fsync(m_file.handle()) != 0)
            throw streamWriteError();
        // Only a page known to be on disk takes the name.
        if (!(m_earlier ? m_file.replace(m_walked.name) : m_file.link(m_walked.name)))
            refuse(m_path, errno);
        // The name itself, on disk: a save the disk did not confirm is no
        // save.
        if (!syncFolder(m_walked.folder.get(), m_file.handle()))
            throw nameNotConfirmed();
    }

private:
    QString m_path; // as the user named it, for messages
    WalkedPath m_walked;
    NewFile m_file; // after m_walked, whose folder it uses
    std::optional<PageMetadata> m_earlier;
    qint64 m_written = 0;
};

// An existing page written over in place, with a backup of it kept until the
// new page is on disk.
class InPlacePage final : public InPlaceFile
{
public:
    InPlacePage(const QString &path, WalkedPath walked, OpenedPage page, PageMetadata metadata,
                bool backupBeside, const QDateTime &savedAt)
        : m_path(path)
        , m_walked(std::move(walked))
        , m_page(std::move(page))
        , m_metadata(std::move(metadata))
        , m_backupBeside(backupBeside)
        , m_savedAt(savedAt)
    {
    }

    void reserve(qint64 size) override
    {
        // Room the disk has not got at all is not asked for: ext4 would give
        // what it has, in pieces, and the deeper tree of extents those need
        // stays with the page after the room is given back.
        if (size > roomFor(size))
            throw streamWriteError();
        // FALLOC_FL_KEEP_SIZE: a crash before the first write leaves the
        // earlier page as it was, not lengthened with zeros. A file system
        // that cannot reserve (ext2, FAT) is written as it is.
        if (::fallocate(fd(), FALLOC_FL_KEEP_SIZE, 0, size) == 0) {
            m_roomReserved = true;
        } else if (errno != EOPNOTSUPP) {
            // A full disk may have given part of the room.
            giveBackRoom();
            throw streamWriteError();
        }
    }

    // The bytes the page may take up: what it holds now and what the disk
    // has free for this user (root may take the reserved blocks too);
    // `size` where that cannot be told, as on FUSE's FAT, which gives no
    // figures at all.
    qint64 roomFor(qint64 size)
    {
        struct statvfs disk;
        struct stat page;
        if (::fstatvfs(fd(), &disk) != 0 || disk.f_blocks == 0 || ::fstat(fd(), &page) != 0)
            return size;
        const fsblkcnt_t blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
        const qint64 free = qint64(blocks) * qint64(disk.f_frsize);
        return qint64(page.st_blocks) * 512 + free;
    }

    void giveBackRoom() override
    {
        // A truncate to the page's own size gives back what lies past its
        // end (ext4 and tmpfs keep it otherwise).
        // Where it cannot, the page is whole all the same.
        [[maybe_unused]] const int cut = ::ftruncate(fd(), m_page.status.st_size);
    }

    QString keepBackup() override
    {
        m_backup = KeepBackup(m_path, fd(), m_page.status, m_savedAt, m_walked, m_backupBeside);
        return m_backup.path;
    }

    void writeAt(const char *data, qint64 size, qint64 offset) override
    {
        if (!writeAll(fd(), data, size, offset))
            throw streamWriteError();
    }

    void finish(qint64 size) override
    {
        // The truncate also gives back the room reserved past the page's end.
        // The mode after the last change of size: a truncate clears set-id
        // bits too.
        if (!cutTo(size) || !m_metadata.giveAfterWriting(fd()) || ::fsync(fd()) != 0)
            throw streamWriteError();
    }

    // Ends the page at `size`. FUSE's FAT refuses a truncate that does not
    // shorten the file, so only one that changes something is asked for.
    bool cutTo(qint64 size)
    {
        struct stat page;
        if (!m_roomReserved && ::fstat(fd(), &page) == 0 && page.st_size == size)
            return true;
        return ::ftruncate(fd(), size) == 0;
    }

    void putBack() override
    {
        if (!copyContents(m_backup.file.get(), fd(), m_page.status.st_size))
            throw streamWriteError();
        finish(m_page.status.st_size);
    }

    void removeBackup() override
    {
        if (!RemoveBackup(m_backup))
            throw backupLeft(m_backup.path, reasonFor(errno));
    }

private:
    int fd() const { return m_page.fd.get(); }

    // First in, last out: from before the backup is made until the page is
    // whole again and its backup gone.
    EndRequestsHeld m_endRequestsHeld;
    QString m_path;
    WalkedPath m_walked;
    OpenedPage m_page;
    PageMetadata m_metadata;
    bool m_backupBeside;
    QDateTime m_savedAt;
    bool m_roomReserved = false; // past the page's end, until it is cut there
    Backup m_backup;
};

// A page that is a mount point of its own (a file bind-mounted there): no
// other file can take its place.
bool mountPoint(const WalkedPath &walked)
{
    struct statx status;
    return ::statx(walked.folder.get(), walked.name.constData(), AT_SYMLINK_NOFOLLOW,
                   STATX_BASIC_STATS, &status)
        == 0
        && (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

std::unique_ptr<PageDestination> newPage(const QString &path, WalkedPath walked)
{
    std::optional<NewFile> file = NewFile::create({walked.folder.get(), walked.folderPath}, 0666);
    if (!file)
        refuse(path, errno);
    return std::make_unique<NewFileDestination>(path, std::move(walked), std::move(*file),
                                                std::nullopt);
}

// What the walk shows of the page, before it is opened.
FoundPage foundByWalk(const WalkedPath &walked)
{
    FoundPage found;
    if (!walked.existing)
        return found;
    const mode_t mode = walked.existing->st_mode;
    found.kind = S_ISDIR(mode) ? FoundPage::Kind::Folder
        : S_ISREG(mode)        ? FoundPage::Kind::RegularFile
                               : FoundPage::Kind::OtherFile;
    // What the kernel's protected_regular refuses.
    found.strangers = PlantedByStranger(walked.folderStatus, *walked.existing);
    return found;
}

// The page the walk found, opened, and what the save learnt of it.
struct ExistingPage
{
    OpenedPage page;
    PageMetadata metadata;
    bool folderKeepsNames;
};

// The page is no longer what the walk found: the path is walked again.
struct ChangedSinceWalk
{
};

// Opens the page the walk found and tells what it is.
ExistingPage lookInside(const QString &path, const WalkedPath &walked, FoundPage &found)
{
    std::optional<OpenedPage> page = openExisting(path, walked);
    if (!page)
        throw ChangedSinceWalk();
    PageMetadata metadata(page->fd.get(), page->status);
    ExistingPage existing{std::move(*page), std::move(metadata), appendOnly(walked.folder.get())};
    found.lost = existing.metadata.lostBySaver();
    found.otherNames = existing.page.status.st_nlink > 1;
    found.replaceable = !existing.folderKeepsNames && !mountPoint(walked);
    found.readable = existing.page.readable;
    return existing;
}

std::unique_ptr<PageDestination> existingPage(const QString &path, WalkedPath walked,
                                              ExistingPage existing, const SaveDecision &decision,
                                              const std::function<qint64()> &pageSize,
                                              const QDateTime &savedAt)
{
    if (decision.way == SaveWay::Replace) {
        std::optional<NewFile> file =
            NewFile::create({walked.folder.get(), walked.folderPath}, 0600);
        if (file && existing.metadata.giveBeforeWriting(file->handle()))
            return std::make_unique<NewFileDestination>(path, std::move(walked), std::move(*file),
                                                        std::move(existing.metadata));
        if (decision.withoutNewFile != Refusal::None)
            ThrowRefusal(path, decision.withoutNewFile);
    }
    return InPlaceDestination(std::make_unique<InPlacePage>(path, std::move(walked),
                                                            std::move(existing.page),
                                                            std::move(existing.metadata),
                                                            !existing.folderKeepsNames, savedAt),
                              pageSize());
}

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &path,
                                                     const std::function<qint64()> &pageSize,
                                                     const QDateTime &savedAt)
{
    // The system would read the name only up to its first NUL.
    if (path.contains(QChar(0)))
        refuse(path, EINVAL);
    for (int walk = 0; walk < MaxWalks; ++walk) {
        WalkedPath walked = WalkPath(path);
        // What a killed save left goes first: a page it was naming may
        // take the name before it is looked at.
        if (walk == 0
            && CleanUpAfterKilledSaves(walked.folder.get(), walked.folderPath, walked.name))
            walked = WalkPath(path);
        std::optional<ExistingPage> existing;
        SaveDecision decision;
        try {
            decision = DecideSaveOrRefuse(path, foundByWalk(walked), [&](FoundPage &found) {
                existing = lookInside(path, walked, found);
            });
        } catch (const ChangedSinceWalk &) {
            continue;
        }
        if (decision.way == SaveWay::NewPage)
            return newPage(path, std::move(walked));
        return existingPage(path, std::move(walked), std::move(*existing), decision, pageSize,
                            savedAt);
    }
    throw keptChanging(path);
}

} // namespace page::detail
