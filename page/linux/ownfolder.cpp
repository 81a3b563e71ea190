// SPDX-License-Identifier: GPL-3.0-or-later
#include "ownfolder.h"

#include "filename.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// Makes the folders of `path` that are missing, where the nearest one that
// exists is the saver's; false otherwise. `made` gets what was made.
bool makeSaversPath(const QString &path, QByteArrayList &made)
{
    QStringList missing;
    QString existing = path;
    struct stat status;
    // Climbs to the nearest folder that exists. With only /home/u there, /home/u/.local/state
    // leaves .local and then .local/state in `missing`, outermost first, as mkdir needs them.
    while (::stat(FileNameBytes(existing).constData(), &status) != 0 && existing != u"/"_s) {
        if (errno != ENOENT)
            return false;
        missing.prepend(existing);
        existing = QFileInfo(existing).path();
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray bytes = FileNameBytes(folder);
        // Prepending keeps `made` innermost first, the order rmdir needs. A folder another process
        // made in the meantime is used but not listed, so it is never removed as ours.
        if (::mkdir(bytes.constData(), 0700) == 0)
            made.prepend(bytes);
        else if (errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

bool SaversAndPrivate(int folder)
{
    struct stat status;
    // Any bit for group or others fails the test: 0700 passes, 0750 leaves 050 and does not.
    return ::fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 077) == 0;
}

std::optional<OwnFolder> OpenOwnFolder(const QString &parentPath, bool make)
{
    // An empty path, as StateHome gives without HOME, is not absolute and ends here.
    if (!QDir::isAbsolutePath(parentPath))
        return std::nullopt;
    OwnFolder own;
    const QString parent = QDir::cleanPath(parentPath);
    own.path = parent + u"/htmlpage"_s;
    if (make && !makeSaversPath(parent, own.madeOnTheWay)) {
        RemoveWhereEmpty(own);
        return std::nullopt;
    }
    // Links on the way are the saver's own choice: followed.
    const UniqueFd parentFolder(
        ::open(FileNameBytes(parent).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Failure is not checked: where the folder already exists, the open below decides. Only a
    // folder made here is listed for removal.
    if (parentFolder.isValid() && make && ::mkdirat(parentFolder.get(), "htmlpage", 0700) == 0)
        own.madeOnTheWay.prepend(FileNameBytes(own.path));
    if (parentFolder.isValid())
        own.folder = UniqueFd(::openat(parentFolder.get(), "htmlpage",
                                       O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Owner and mode are checked on the open handle, so they belong to the very folder the caller
    // will use, whatever its name leads to later.
    if (own.folder.isValid() && SaversAndPrivate(own.folder.get()))
        return own;
    RemoveWhereEmpty(own);
    return std::nullopt;
}

QString StateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty())
        return state;
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + u"/.local/state"_s;
}

void RemoveWhereEmpty(const OwnFolder &folder)
{
    // Goes from the innermost folder outwards. One already gone does not stop it, as its parent
    // may still be empty.
    for (const QByteArray &made : folder.madeOnTheWay)
        if (::rmdir(made.constData()) != 0 && errno != ENOENT)
            return; // not empty: nor are the folders around it
}

} // namespace page::detail
