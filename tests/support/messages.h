// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The messages a failed save or opening shows, written out once here rather
// than taken from the code under test: a test that builds its expectation
// with these reads as the user would.

#include "systemreason.h"

#include <QDir>
#include <QString>

namespace message {

inline QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

inline QString cannotCreate(const QString &path, int systemError)
{
    return cannotCreate(path, systemReason(systemError));
}

inline QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

inline QString cannotOpen(const QString &path, int systemError)
{
    return cannotOpen(path, systemReason(systemError));
}

inline const QString StreamWriteError = QStringLiteral("Stream write error");

inline QString streamWriteErrorKeptBackup(const QString &backupPath)
{
    return QStringLiteral("Stream write error. The earlier page is kept whole in \"%1\"")
        .arg(QDir::toNativeSeparators(backupPath));
}

inline QString backupLeft(const QString &backupPath, const QString &reason)
{
    return QStringLiteral("The page is saved, but the copy of the earlier page could not be "
                          "removed: \"%1\". %2")
        .arg(QDir::toNativeSeparators(backupPath), reason);
}

// A message as the error box shows it: ending with a full stop.
inline QString inErrorBox(const QString &message)
{
    return message + u'.';
}

// Why a save is refused, where the system's own reason would mislead.
namespace reason {
inline const QString NotARegularFile = QStringLiteral(
    "Only a regular file can be written as a page, and this is a device, a pipe or a socket");
inline const QString StrangersFile = QStringLiteral(
    "It belongs to someone else, in a folder others may write to, and is not written to");
inline const QString StrangersLink =
    QStringLiteral("A link on the way belongs to someone else, in a folder others may write to, "
                   "and is not followed");
inline const QString KeptChanging =
    QStringLiteral("The page kept changing while it was being saved");
inline const QString EarlierPageNotSafe = QStringLiteral(
    "The earlier page could not be kept safe: it must be written over in place, and no folder on a "
    "disk that survives a power cut takes a copy of it");
inline const QString LosesSetUserId = QStringLiteral(
    "Saving it would take away its set-user-ID bit, which only its owner can give back");
inline const QString LosesSetGroupId =
    QStringLiteral("Saving it would take away its set-group-ID bit, which only its owner, in its "
                   "group, can give back");
inline const QString LosesCapabilities =
    QStringLiteral("Saving it would take away its file capabilities, which only a user allowed to "
                   "set them can give back");
inline const QString NotARegularFileToOpen =
    QStringLiteral("Only a regular file can be opened as a page");
inline const QString NotUtf8 =
    QStringLiteral("Only UTF-8 pages, with or without a byte order mark, are opened");
inline const QString TooLarge =
    QStringLiteral("The page is larger than 64 MB, the most this program opens");
// Where the working folder a relative name is taken against is gone.
inline QString WorkingFolderUnnamed(const QString &systemReason)
{
    return QStringLiteral("The working folder cannot be named: %1").arg(systemReason);
}
} // namespace reason

} // namespace message
