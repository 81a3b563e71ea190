// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagefile.h"

#include "nativefile.h"
#include "filename.h"
#include "fileloops.h"
#include "messages.h"

#include <QFile>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

namespace page::detail {

namespace {

// A file named by a folder it lies in, open (none: the working folder),
// and a name there.
struct NamedFile
{
    UniqueFd folder;
    QByteArray name;
    int at() const { return folder.isValid() ? folder.get() : AT_FDCWD; }
};

// `path` as the system takes it: whole where it is short enough, else its
// folder opened a run of names at a time, each run under PATH_MAX, as a save
// reaches a folder that deep. Throws as an open fails.
NamedFile reached(const QString &path, const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (name.size() < PATH_MAX || slash <= 0)
        return {UniqueFd(), name};
    NamedFile file{UniqueFd(), name.sliced(slash + 1)};
    for (qsizetype from = 0; from < slash;) {
        qsizetype to = slash;
        if (to - from >= PATH_MAX)
            to = name.lastIndexOf('/', from + PATH_MAX - 1);
        if (to <= from)
            throw cannotOpen(path, reasonFor(ENAMETOOLONG));
        const QByteArray run = name.sliced(from, to - from);
        UniqueFd folder(retryingOnInterrupt([&] {
            return ::openat(file.at(), run.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }));
        if (!folder.isValid())
            throw cannotOpen(path, reasonFor(errno));
        file.folder = std::move(folder);
        from = to + 1; // the next run is taken from this folder
    }
    return file;
}

} // namespace

QByteArray ReadPageFile(const QString &path, qint64 limit)
{
    // The system would read the name only up to its first NUL: another file.
    if (path.contains(QChar(0)))
        throw cannotOpen(path, reasonFor(EINVAL));
    const NamedFile named = reached(path, FileNameBytes(path));
    // Looked at before it is opened: opening a pipe or a device for reading
    // can block, or do something.
    struct stat status;
    if (::fstatat(named.at(), named.name.constData(), &status, 0) != 0)
        throw cannotOpen(path, reasonFor(errno));
    if (S_ISDIR(status.st_mode))
        throw cannotOpen(path, reasonFor(EISDIR));
    if (!S_ISREG(status.st_mode))
        throw notARegularFile(path);
    // Non-blocking, in case it became a pipe since.
    const UniqueFd file(retryingOnInterrupt([&] {
        return ::openat(named.at(), named.name.constData(),
                        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }));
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
