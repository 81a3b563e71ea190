// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fault held while a save runs, that applies to whoever runs the test, root
// included, and the folder where it applies. Where a platform has no fixture
// for a fault, applies() is false.
//
// POSIX: a full disk is a file size limit of 4 KB, a folder without write
// permission is the test's own made read-only, saved to as the user nobody.
// Windows (under Wine): both are file systems of their own that the test's
// fixture mounts (tests/support/fault_folders.sh): a 128 KB one,
// and a read-only one.

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include "filesizelimit.h"
#include "unprivileged.h"

#include <optional>
#endif

class FaultDuringSave
{
public:
    enum Kind {
        None,
        DiskFull,
        NoWritePermission,
    };

    // Where a save meets the fault: `testFolder` itself, or a folder of the
    // fault's own (for NoWritePermission on POSIX, testFolder/locked, which
    // the test makes read-only).
    static QString folderFor(Kind kind, const QString &testFolder)
    {
#ifdef HTMLPAGE_FAULT_FOLDERS
        if (kind == DiskFull)
            return QStringLiteral(HTMLPAGE_FAULT_FOLDERS "/full");
        if (kind == NoWritePermission)
            return QStringLiteral(HTMLPAGE_FAULT_FOLDERS "/readonly");
#endif
        return kind == NoWritePermission ? testFolder + QStringLiteral("/locked") : testFolder;
    }

    FaultDuringSave(Kind kind, const QString &folder)
        : m_kind(kind)
    {
#ifdef Q_OS_UNIX
        Q_UNUSED(folder);
        if (kind == DiskFull)
            m_applies = m_diskFull.emplace(4096).isActive();
        if (kind == NoWritePermission)
            m_applies = m_unprivileged.emplace().permissionsApply();
#else
        // Applies when a probe finds the folder full, or refusing to be written.
        QFile probe(folder + QStringLiteral("/probe"));
        if (kind == DiskFull) {
            m_applies = QFile::exists(folder) && probe.open(QIODevice::WriteOnly)
                && probe.write(QByteArray(256 << 10, 'p')) != 256 << 10;
            probe.remove();
        }
        if (kind == NoWritePermission)
            m_applies = QFile::exists(folder) && !probe.open(QIODevice::WriteOnly);
#endif
    }

    bool applies() const
    {
        return m_kind == None || m_applies;
    }

private:
    Kind m_kind;
    bool m_applies = false;
#ifdef Q_OS_UNIX
    std::optional<FileSizeLimit> m_diskFull;
    std::optional<AsUnprivilegedUser> m_unprivileged;
#endif
};
