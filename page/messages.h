// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every message the core gives the user, each built here and nowhere else:
// "<what> \"<absolute path>\". <reason>", the reason the system's own where
// it says what happened, the program's own where the system's would mislead.

#include "error.h"

#include <QString>

namespace page::detail {

// "Cannot create file \"<absolute path>\". <reason>", the reason without its
// trailing spaces, line breaks and full stops.
Error cannotCreate(const QString &absolutePath, const QString &reason);
Error streamWriteError();
// A write failed and the earlier page could not be put back either: it is
// whole in its backup, and the message says where.
Error streamWriteErrorKeptBackup(const QString &backupPath);

// Why a save is refused, where the system's own reason would mislead.
Error notARegularFileToWrite(const QString &absolutePath);
// A file, or a link, that someone else put in a folder others may write to.
Error strangersFile(const QString &absolutePath);
Error strangersLink(const QString &absolutePath);
Error keptChanging(const QString &absolutePath);
// A page written in place whose earlier bytes no folder on a disk takes.
Error earlierPageNotSafe(const QString &absolutePath);

// What writing a page would take from it that the saver cannot give back.
enum class LostOnSave { Nothing, SetUserIdBit, SetGroupIdBit, Capabilities };
Error wouldLose(const QString &absolutePath, LostOnSave what);

// The page is saved; its backup could not be removed.
Error backupLeft(const QString &backupPath, const QString &reason);

// "Cannot open file \"<absolute path>\". <reason>", as cannotCreate.
Error cannotOpen(const QString &absolutePath, const QString &reason);
Error notARegularFile(const QString &absolutePath);
Error tooLargeToOpen(const QString &absolutePath);
Error notUtf8(const QString &absolutePath);

} // namespace page::detail
