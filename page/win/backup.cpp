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

// Gives the whole, flushed backup a name of its own, the first of
// BackupName's that is free: two saves in one second each keep theirs.
bool nameBackup(const QString &folder, const QString &pageName, const QDateTime &savedAt,
                Backup &backup)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup.path = folder + u'/' + BackupName(pageName, savedAt, attempt);
        if (backup.file->link(backup.path))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

// Removes the private folder once nothing is left in it; a folder that
// holds anything stays.
void removeIfEmpty(const QString &folder)
{
    if (folder == privateBackupFolder())
        RemoveDirectoryW(nativeOf(folder).c_str());
}

} // namespace

Backup KeepBackup(const QString &pageName, HANDLE page, qint64 size, const QString &pagePath,
                  const QDateTime &savedAt)
{
    for (const QString &folder : {folderOf(pagePath), privateBackupFolder()}) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        // Open to no one the page is not, from its first byte on.
        Backup backup{NewFile::create({folder}, PageMetadata(page)), QString()};
        if (backup.file && copyContents(page, backup.file->handle(), size)
            && FlushFileBuffers(backup.file->handle())
            && nameBackup(folder, pageName, savedAt, backup))
            return backup;
        backup.file.reset(); // removed, unless it has its own name
        removeIfEmpty(folder);
    }
    throw streamWriteError();
}

bool RemoveBackup(Backup &backup)
{
    backup.file.reset();
    if (!DeleteFileW(nativeOf(backup.path).c_str()))
        return false;
    removeIfEmpty(folderOf(backup.path));
    return true;
}

} // namespace page::detail
