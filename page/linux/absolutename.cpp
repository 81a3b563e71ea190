// SPDX-License-Identifier: GPL-3.0-or-later
#include "filename.h"

#include "nativefile.h"
#include "messages.h"

#include <QByteArrayList>

#include <cerrno>

#include <unistd.h>

namespace page {

namespace {

// Why `folder` (absolute) does not lead to a folder, name by name as the
// save walks it: any length, the saver's own rights; 0 where it does.
int unreachable(const QByteArray &folder)
{
    detail::UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray &name : folder.split('/')) {
        if (!at.isValid())
            return errno;
        if (!name.isEmpty())
            at = detail::UniqueFd(
                ::openat(at.get(), name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return at.isValid() ? 0 : errno;
}

} // namespace

QString AbsolutePageName(const QString &fileName, QString *reason)
{
    if (fileName.startsWith(u'/'))
        return fileName;
    const auto unnamed = [reason](int error) {
        if (reason)
            *reason = detail::workingFolderUnnamed(detail::reasonFor(error));
        return QString();
    };
    // The system's own name for the folder: Qt's gives an empty one where
    // the folder was deleted or is deeper than PATH_MAX, and a page saved
    // as "page" would land in "/page.html".
    QByteArray folder(4096, Qt::Uninitialized);
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE || folder.size() > (1 << 20))
            return unnamed(errno);
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qstrlen(folder.constData()));
    // A name Linux gives but that does not reach the folder (one outside
    // this process's root, which it marks "(unreachable)") would save
    // elsewhere.
    if (!folder.startsWith('/'))
        return unnamed(ENOENT);
    if (const int error = unreachable(folder))
        return unnamed(error);
    const QString absolute = FileNameFromBytes(folder);
    return absolute.endsWith(u'/') ? QString(absolute + fileName)
                                   : QString(absolute + u'/' + fileName);
}

} // namespace page
