// SPDX-License-Identifier: GPL-3.0-or-later
#include "filename.h"

#include "file.h"

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace page {

QString AbsolutePageName(const QString &fileName, QString *reason)
{
    if (fileName.startsWith(u'/'))
        return fileName;
    // The system's own name for the folder: Qt's gives an empty one where
    // the folder was deleted or is deeper than PATH_MAX, and a page saved
    // as "page" would land in "/page.html".
    QByteArray folder(4096, Qt::Uninitialized);
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE || folder.size() > (1 << 20)) {
            if (reason)
                *reason = u"The working folder cannot be named: %1"_s.arg(detail::reasonFor(errno));
            return {};
        }
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qstrlen(folder.constData()));
    // A name Linux gives but that does not reach the folder (one outside
    // this process's root, say) would save elsewhere.
    if (!folder.startsWith('/') || ::access(folder.constData(), F_OK) != 0) {
        if (reason)
            *reason = u"The working folder cannot be named: %1"_s.arg(detail::reasonFor(errno));
        return {};
    }
    const QString absolute = FileNameFromBytes(folder);
    return absolute.endsWith(u'/') ? QString(absolute + fileName)
                                   : QString(absolute + u'/' + fileName);
}

} // namespace page
