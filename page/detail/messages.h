// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every message the core gives the user, each built here and nowhere else:
// "<what> \"<absolute path>\". <reason>", the reason the system's own where
// it says what happened, the program's own where the system's would mislead.
// The program's own words are Russian in every locale, as the window is;
// only "Cannot create file" and "Stream write error", which the window has
// always shown, stay as they were.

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
// The new page took its name, but the disk did not confirm the name: a
// power cut may still bring the earlier page back.
Error nameNotConfirmed();

// Why a save is refused, where the system's own reason would mislead.
Error notARegularFileToWrite(const QString &absolutePath);
// A file, or a link, that someone else put in a folder others may write to.
Error strangersFile(const QString &absolutePath);
Error strangersLink(const QString &absolutePath);
Error keptChanging(const QString &absolutePath);
// A page written in place whose earlier bytes no folder takes: none was
// offered at all, or only folders a power cut empties.
enum class CopyFolders { None, OnlyInMemory };
Error earlierPageNotSafe(const QString &absolutePath, CopyFolders offered);

// A name Windows keeps for a device.
Error deviceName(const QString &absolutePath);

// The reason for a folder where the page would go, where the system has
// no words for it.
QString folderUnderName();

// What writing a page would take from it that the saver cannot give back.
enum class LostOnSave { Nothing, SetUserIdBit, SetGroupIdBit, Capabilities };
Error wouldLose(const QString &absolutePath, LostOnSave what);

// The page is saved; its backup could not be removed.
Error backupLeft(const QString &backupPath, const QString &reason);

// The save was refused before the page changed; a backup it had made
// could not be removed.
Error copyLeftUnsaved(const QString &backupPath, const QString &reason);

// "Не удаётся открыть файл \"<absolute path>\". <reason>", as cannotCreate.
Error cannotOpen(const QString &absolutePath, const QString &reason);
Error notARegularFile(const QString &absolutePath);
Error tooLargeToOpen(const QString &absolutePath);
Error tooManyLinesToOpen(const QString &absolutePath);
Error notUtf8(const QString &absolutePath);

// Why a relative name cannot be made absolute: the working folder cannot
// be named, for the system's `reason`.
QString workingFolderUnnamed(const QString &reason);

} // namespace page::detail
