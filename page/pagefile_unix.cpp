#include "pagefile_p.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace page::detail {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int MaxLinkHops = 40;

// The reason given for a name that is neither a regular file nor a folder:
// something is there, and it is not a page to replace.
constexpr int NotARegularFile = EEXIST;

// The C library's description, in the language of the process's locale,
// for every failure alike.
QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void refuse(const QString &path, int error)
{
    throw cannotCreate(path, reasonFor(error));
}

template <typename Call>
auto retryingOnInterrupt(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

// Paths here are absolute.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The file a page named `path` lands in: the name itself or, where it is a
// symbolic link, the file the link leads to, whether that exists or not.
QByteArray followLinks(const QString &path)
{
    QByteArray name = QFile::encodeName(path);
    for (int hops = 0;; ++hops) {
        struct stat status;
        if (::lstat(name.constData(), &status) != 0) {
            if (errno == ENOENT) // a new file; a missing folder shows when it is created
                return name;
            refuse(path, errno);
        }
        if (!S_ISLNK(status.st_mode))
            return name;
        if (hops == MaxLinkHops)
            refuse(path, ELOOP);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length < 0)
            refuse(path, errno);
        if (length == sizeof target)
            refuse(path, ENAMETOOLONG);
        const QByteArray pointsTo(target, length);
        name = pointsTo.startsWith('/') ? pointsTo : folderOf(name) + '/' + pointsTo;
    }
}

// The page that is there, opened for writing but not changed; -1 when there
// is none yet. Only a regular file is opened: opening a device or a pipe can
// itself do something, and writing to one saves nothing.
int openExistingPage(const QString &path, const QByteArray &target, struct stat &status)
{
    if (::stat(target.constData(), &status) != 0) {
        if (errno == ENOENT)
            return -1;
        refuse(path, errno);
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        refuse(path, NotARegularFile);
    // A folder fails here, with the system's own reason.
    const int page = retryingOnInterrupt(
        [&] { return ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (page < 0)
        refuse(path, errno);
    if (::fstat(page, &status) != 0 || !S_ISREG(status.st_mode)) { // replaced since it was looked at
        ::close(page);
        refuse(path, NotARegularFile);
    }
    return page;
}

// A new file beside the page, its name short whatever the page's name is.
// Sets `name` only when the file was created: any other is not ours.
int createTemporary(const QByteArray &folder, mode_t mode, QByteArray &name)
{
    for (;;) {
        const QByteArray candidate =
            folder + "/.htmlpage-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int file = retryingOnInterrupt([&] {
            return ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        });
        if (file >= 0)
            name = candidate;
        if (file >= 0 || errno != EEXIST)
            return file;
    }
}

bool copyExtendedAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them
    QByteArray names(size, Qt::Uninitialized);
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t length = ::fgetxattr(from, name.constData(), nullptr, 0);
        QByteArray value(std::max<ssize_t>(length, 0), Qt::Uninitialized);
        if (length < 0 || ::fgetxattr(from, name.constData(), value.data(), value.size()) != length
            || ::fsetxattr(to, name.constData(), value.constData(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the owner, group, extended attributes (ACL among them)
// and mode of the page it replaces; false where the system does not allow it.
bool takeOver(int page, const struct stat &status, int fresh)
{
    struct stat freshStatus;
    if (::fstat(fresh, &freshStatus) != 0)
        return false;
    if ((freshStatus.st_uid != status.st_uid || freshStatus.st_gid != status.st_gid)
        && ::fchown(fresh, status.st_uid, status.st_gid) != 0)
        return false;
    // The mode last: a change of owner clears the set-id bits.
    return copyExtendedAttributes(page, fresh) && ::fchmod(fresh, status.st_mode & 07777) == 0;
}

// Makes the page's new name survive a power cut. A failure is not reported:
// the page itself is on disk, and "Stream write error" would say it is not.
void syncFolder(const QByteArray &folder)
{
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

class PosixPageDestination final : public PageDestination
{
public:
    PosixPageDestination(const QString &path, const std::function<qint64()> &pageSize)
        : path(path)
        , pageSize(pageSize)
    {
    }

    ~PosixPageDestination() override
    {
        discardTemporary();
        if (page >= 0)
            ::close(page);
    }

    bool inPlace() const { return temporary < 0; }
    int output() const { return inPlace() ? page : temporary; }

    void open()
    {
        target = followLinks(path);
        page = openExistingPage(path, target, existing);
        // A replace would leave the page's other names with the old text.
        if (page >= 0 && existing.st_nlink > 1)
            return reserveRoom();
        temporary = createTemporary(folderOf(target), page >= 0 ? 0600 : 0666, temporaryPath);
        if (temporary < 0 && page < 0)
            refuse(path, errno);
        if (temporary >= 0 && page >= 0 && !takeOver(page, existing, temporary))
            discardTemporary();
        if (inPlace())
            reserveRoom();
    }

    // Before a page is written over in place, the room for it is taken, so
    // that a full disk fails before any byte of the earlier page changes.
    // File systems that cannot reserve are written as they are.
    void reserveRoom()
    {
        const off_t room = std::max<off_t>(existing.st_size, pageSize());
        if (::fallocate(page, 0, 0, room) == 0 || errno == EOPNOTSUPP)
            return;
        ::ftruncate(page, existing.st_size); // a failed reservation may have grown the file
        throw streamWriteError();
    }

    void discardTemporary()
    {
        if (temporary >= 0)
            ::close(temporary);
        temporary = -1;
        if (!temporaryPath.isEmpty())
            ::unlink(temporaryPath.constData());
        temporaryPath.clear();
    }

    void write(const char *data, qint64 size) override
    {
        const qint64 from = written;
        while (size > 0) {
            const ssize_t done = retryingOnInterrupt([&] { return ::write(output(), data, size); });
            if (done <= 0)
                throw streamWriteError();
            data += done;
            size -= done;
            written += done;
        }
        // Starts the disk on these bytes without waiting: the final sync
        // then has little left to do, and encoding overlaps the disk.
        ::sync_file_range(output(), from, written - from, SYNC_FILE_RANGE_WRITE);
    }

    void commit() override
    {
        if (inPlace()) {
            if (::ftruncate(page, written) != 0 || ::fdatasync(page) != 0 || ::close(std::exchange(page, -1)) != 0)
                throw streamWriteError();
            return;
        }
        // Only a page known to be on disk takes the name.
        if (::fdatasync(temporary) != 0 || ::close(std::exchange(temporary, -1)) != 0)
            throw streamWriteError();
        if (::rename(temporaryPath.constData(), target.constData()) != 0)
            refuse(path, errno);
        temporaryPath.clear();
        syncFolder(folderOf(target));
    }

private:
    QString path;            // as the user named it, for messages
    QByteArray target;       // the file the page lands in, links followed
    std::function<qint64()> pageSize;
    int page = -1;           // the existing page, open for writing; -1 if none
    struct stat existing {};
    int temporary = -1;
    QByteArray temporaryPath; // empty unless a temporary file of ours exists
    qint64 written = 0;
};

} // namespace

std::unique_ptr<PageDestination> OpenPageDestination(const QString &absolutePath,
                                                     const std::function<qint64()> &pageSize)
{
    auto destination = std::make_unique<PosixPageDestination>(absolutePath, pageSize);
    destination->open();
    return destination;
}

} // namespace page::detail
