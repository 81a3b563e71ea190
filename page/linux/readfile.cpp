// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefile.h"

#include "nativefile.h"
#include "filename.h"
#include "fileloops.h"
#include "messages.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace page::detail {

QByteArray ReadPageFile(const QString &path, qint64 limit)
{
    // The system would read the name only up to its first NUL: another file.
    if (path.contains(QChar(0)))
        throw cannotOpen(path, reasonFor(EINVAL));
    const QByteArray name = FileNameBytes(path);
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
    return ReadToEnd(path, status.st_size, limit, [&](char *data, qint64 size) {
        const ssize_t done = retryingOnInterrupt([&] { return ::read(file.get(), data, size); });
        if (done < 0)
            throw cannotOpen(path, reasonFor(errno));
        return qint64(done);
    });
}

} // namespace page::detail
