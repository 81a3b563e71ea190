#include "pagefile_p.h"

#include "file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace page::detail {

QByteArray ReadPageFile(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a pipe or a device for reading
    // can block, or do something.
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        throw cannotOpen(path, reasonFor(errno));
    if (S_ISDIR(status.st_mode))
        throw cannotOpen(path, reasonFor(EISDIR));
    if (!S_ISREG(status.st_mode))
        throw notARegularFile(path);
    // Non-blocking, in case it became a pipe since.
    const UniqueFd file(retryingOnInterrupt(
        [&] { return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
    if (!file.isValid())
        throw cannotOpen(path, reasonFor(errno));
    if (::fstat(file.get(), &status) != 0)
        throw cannotOpen(path, reasonFor(errno));
    if (!S_ISREG(status.st_mode))
        throw notARegularFile(path);
    if (status.st_size > limit)
        throw tooLargeToOpen(path);
    // Read to its end, whatever size it said it had: it may be growing.
    QByteArray bytes(status.st_size, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(std::min(limit + 1, std::max<qint64>(bytes.size() * 2, 4096)));
        const ssize_t read = retryingOnInterrupt([&] { return ::read(file.get(), bytes.data() + got, bytes.size() - got); });
        if (read < 0)
            throw cannotOpen(path, reasonFor(errno));
        if (read == 0)
            break;
        got += read;
        if (got > limit)
            throw tooLargeToOpen(path);
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace page::detail
