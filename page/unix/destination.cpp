// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefile_p.h"

#include "file.h"
#include "fresh.h"
#include "identity.h"
#include "place.h"
#include "safekeeping.h"

#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace page::detail {

namespace {

// How often the path is walked again when the page changed between the
// walk and its opening (a link swapped in, say) before the save gives up.
constexpr int MaxWalks = 3;

struct OpenedPage
{
    UniqueFd fd;
    struct stat status {};
    bool readable = false;
};

// The page the walk found, opened for writing but not changed, and read too
// where the saver may. nullopt where it is no longer what the walk found.
std::optional<OpenedPage> openExisting(const QString &path, const PagePlace &place)
{
    const auto openFor = [&](int access) {
        return retryingOnInterrupt([&] {
            return ::openat(place.folder.get(), place.name.constData(),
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
    if (page.status.st_dev != place.existing->st_dev || page.status.st_ino != place.existing->st_ino)
        return std::nullopt;
    return page;
}

// A folder where a name, once made, cannot be taken away or replaced
// (chattr +a): a page there is written in place, and nothing is made there
// that would have to go again.
bool appendOnly(int folder)
{
    const UniqueFd opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return opened.isValid() && ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
}

// The page goes to a new file, which takes the page's name once every byte
// is on disk: in place of the earlier page, given what that page is, or as
// a name that did not exist.
class FreshDestination final : public PageDestination
{
public:
    FreshDestination(const QString &path, PagePlace place, FreshFile fresh, std::optional<PageIdentity> earlier)
        : m_path(path)
        , m_place(std::move(place))
        , m_fresh(std::move(fresh))
        , m_earlier(std::move(earlier))
    {
    }

    void write(const char *data, qint64 size) override
    {
        if (!writeAll(m_fresh.fd(), data, size))
            throw streamWriteError();
        // Starts the disk on these bytes without waiting: the final sync
        // then has little left to do, and encoding overlaps the disk.
        ::sync_file_range(m_fresh.fd(), m_written, size, SYNC_FILE_RANGE_WRITE);
        m_written += size;
    }

    void commit() override
    {
        if ((m_earlier && !m_earlier->giveAfterWriting(m_fresh.fd())) || ::fsync(m_fresh.fd()) != 0)
            throw streamWriteError();
        // Only a page known to be on disk takes the name.
        if (!(m_earlier ? m_fresh.replace(m_place.name) : m_fresh.link(m_place.name)))
            refuse(m_path, errno);
        // The name itself, on disk: a save the disk did not confirm is no
        // save.
        if (!syncFolder(m_place.folder.get(), m_fresh.fd()))
            throw streamWriteError();
    }

private:
    QString m_path; // as the user named it, for messages
    PagePlace m_place;
    FreshFile m_fresh; // after m_place, whose folder it uses
    std::optional<PageIdentity> m_earlier;
    qint64 m_written = 0;
};

// An existing page written over in place, with a copy of it kept until the
// new page is on disk.
class PosixInPlaceFile final : public InPlaceFile
{
public:
    PosixInPlaceFile(const QString &path, PagePlace place, OpenedPage page, PageIdentity identity, bool copyBeside)
        : m_path(path)
        , m_place(std::move(place))
        , m_page(std::move(page))
        , m_identity(std::move(identity))
        , m_copyBeside(copyBeside)
    {
    }

    void reserve(qint64 size) override
    {
        // FALLOC_FL_KEEP_SIZE: a crash before the first write leaves the
        // earlier page as it was, not lengthened with zeros. A file system
        // that cannot reserve (ext2, FAT) is written as it is.
        if (::fallocate(fd(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP) {
            // A full disk may have given part of the room: a truncate to the
            // page's own size gives back what lies past its end (ext4 keeps
            // it otherwise).
            ::ftruncate(fd(), m_page.status.st_size);
            throw streamWriteError();
        }
    }

    QString keepCopy() override
    {
        m_copy = KeepPageCopy(m_path, fd(), m_page.status, m_place, m_copyBeside);
        return m_copy.path;
    }

    bool writeAt(const char *data, qint64 size, qint64 offset) override
    {
        return writeAll(fd(), data, size, offset);
    }

    bool finish(qint64 size) override
    {
        // The truncate also gives back the room reserved past the page's end.
        // The mode after the last change of size: a truncate clears set-id
        // bits too.
        return ::ftruncate(fd(), size) == 0 && m_identity.giveAfterWriting(fd()) && ::fsync(fd()) == 0;
    }

    bool putBack(const QString &) override
    {
        return copyContents(m_copy.file.get(), fd(), m_page.status.st_size) && finish(m_page.status.st_size);
    }

    QString removeCopy(const QString &) override { return RemovePageCopy(m_copy) ? QString() : reasonFor(errno); }

private:
    int fd() const { return m_page.fd.get(); }

    QString m_path;
    PagePlace m_place;
    OpenedPage m_page;
    PageIdentity m_identity;
    bool m_copyBeside;
    PageCopy m_copy;
};

// A page that is a mount point of its own (a file bind-mounted there): no
// other file can take its place.
bool mountPoint(const PagePlace &place)
{
    struct statx status;
    return ::statx(place.folder.get(), place.name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) == 0
        && (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

std::unique_ptr<PageDestination> newPage(const QString &path, PagePlace place)
{
    std::optional<FreshFile> fresh = FreshFile::create(place.folder.get(), 0666);
    if (!fresh)
        refuse(path, errno);
    return std::make_unique<FreshDestination>(path, std::move(place), std::move(*fresh), std::nullopt);
}

// A page with one name, in a folder that takes a new file, is replaced when
// the new file can be given all the page is; otherwise it is written in
// place, which only a saver who may read it can do safely.
std::unique_ptr<PageDestination> existingPage(const QString &path, PagePlace place, OpenedPage page,
                                              const std::function<qint64()> &pageSize)
{
    const bool folderKeepsNames = appendOnly(place.folder.get());
    PageIdentity identity(page.fd.get(), page.status);
    if (const QString lost = identity.lostBySaver(); !lost.isEmpty())
        throw wouldLose(path, lost);
    if (page.status.st_nlink == 1 && !folderKeepsNames && !mountPoint(place)) {
        std::optional<FreshFile> fresh = FreshFile::create(place.folder.get(), 0600);
        if (fresh && identity.giveBeforeWriting(fresh->fd()))
            return std::make_unique<FreshDestination>(path, std::move(place), std::move(*fresh), std::move(identity));
    }
    if (!page.readable)
        refuse(path, EACCES); // no copy could be kept of the earlier page
    return InPlaceDestination(std::make_unique<PosixInPlaceFile>(path, std::move(place), std::move(page),
                                                                 std::move(identity), !folderKeepsNames),
                              pageSize());
}

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &path, const std::function<qint64()> &pageSize)
{
    // The system would read the name only up to its first NUL.
    if (path.contains(QChar(0)))
        refuse(path, EINVAL);
    for (int walk = 0; walk < MaxWalks; ++walk) {
        PagePlace place = ResolvePagePlace(path);
        if (!place.existing)
            return newPage(path, std::move(place));
        if (S_ISDIR(place.existing->st_mode))
            refuse(path, EISDIR);
        // Opening a device or a pipe can itself do something, and writing
        // to one saves nothing.
        if (!S_ISREG(place.existing->st_mode))
            throw notARegularFileToWrite(path);
        // What the kernel's protected_regular refuses: a stranger's file in
        // a shared sticky folder could be read by that stranger.
        if (PlantedByStranger(place.folderStatus, *place.existing))
            throw strangersFile(path);
        if (std::optional<OpenedPage> page = openExisting(path, place))
            return existingPage(path, std::move(place), std::move(*page), pageSize);
    }
    throw keptChanging(path);
}

} // namespace page::detail
