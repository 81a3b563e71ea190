// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup.h"

#include "backupname.h"
#include "messages.h"
#include "metadata.h"
#include "newfile.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// The user's own local application data, which others may not read.
QString privateBackupFolder()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    return local.isEmpty() ? QString()
                           : QDir::cleanPath(QDir::fromNativeSeparators(local)) + u"/htmlpage"_s;
}

} // namespace

Backup KeepBackup(const QString &pageName, HANDLE page, qint64 size, const QString &pagePath)
{
    const QString name = BackupName(pageName);
    for (const QString &folder : {folderOf(pagePath), privateBackupFolder()}) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        QString hidden;
        Backup backup;
        // Open to no one the page is not, from its first byte on.
        backup.file = CreateNewFile(folder, hidden, PageMetadata(page));
        backup.path = folder + u'/' + name;
        if (backup.file.isValid() && copyContents(page, backup.file.get(), size)
            && FlushFileBuffers(backup.file.get())
            && MoveFileExW(nativeOf(hidden).c_str(), nativeOf(backup.path).c_str(),
                           MOVEFILE_WRITE_THROUGH))
            return backup;
        backup.file.reset();
        if (!hidden.isEmpty())
            DeleteFileW(nativeOf(hidden).c_str());
    }
    throw streamWriteError();
}

bool RemoveBackup(Backup &backup)
{
    backup.file.reset();
    return DeleteFileW(nativeOf(backup.path).c_str());
}

} // namespace page::detail
