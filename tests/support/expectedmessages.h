// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The messages a failed save or opening shows, written out once here rather
// than taken from the code under test: a test that builds its expectation
// with these reads as the user would.

#include "readpage.h"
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

// A folder under the page's name: the system's words where it has them.
inline QString folderUnderName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Под этим именем папка, а страницей можно записать только файл");
#else
    return systemReason(EISDIR);
#endif
}

inline QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удаётся открыть файл \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

inline QString cannotOpen(const QString &path, int systemError)
{
    return cannotOpen(path, systemReason(systemError));
}

inline const QString StreamWriteError = QStringLiteral("Stream write error");

inline QString streamWriteErrorKeptBackup(const QString &backupPath)
{
    return QStringLiteral("Stream write error. Прежняя страница цела в копии \"%1\"")
        .arg(QDir::toNativeSeparators(backupPath));
}

// The new page took its name; the disk did not confirm it.
inline const QString NameNotConfirmed =
    QStringLiteral("Stream write error. Новая страница записана, но диск не подтвердил её имя: "
                   "после сбоя питания на её месте может оказаться прежняя");

inline QString backupLeft(const QString &backupPath, const QString &reason)
{
    return QStringLiteral("Страница сохранена, но копию прежней страницы удалить не удалось: "
                          "\"%1\". %2")
        .arg(QDir::toNativeSeparators(backupPath), reason);
}

inline QString copyLeftUnsaved(const QString &backupPath, const QString &reason)
{
    return QStringLiteral("Страница не сохранена, а копию прежней страницы удалить не удалось: "
                          "\"%1\". %2")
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
    "Страницей можно записать только обычный файл, а это устройство, канал или сокет");
inline const QString StrangersFile = QStringLiteral(
    "Файл принадлежит другому пользователю и лежит в папке, куда пишут и другие: в него ничего "
    "не записано");
inline const QString StrangersLink =
    QStringLiteral("Ссылка на пути принадлежит другому пользователю и лежит в папке, куда пишут "
                   "и другие: по ней программа не переходит");
// A name Windows keeps for a device.
inline const QString DeviceName =
    QStringLiteral("Windows оставляет это имя за устройством: выберите другое");
inline const QString KeptChanging =
    QStringLiteral("Страница всё время менялась, пока её сохраняли");
// No folder at all takes a copy of a page that must be written in place.
inline const QString EarlierPageNotSafe = QStringLiteral(
    "Прежнюю страницу не сберечь: её пришлось бы переписать на месте, а ни одна папка не "
    "принимает её копию");
// Only folders a power cut empties would take it.
inline const QString EarlierPageNotSafeFromPowerCut = QStringLiteral(
    "Прежнюю страницу не сберечь: её пришлось бы переписать на месте, а копию принимают только "
    "папки в памяти, которые теряются при сбое питания");
inline const QString LosesSetUserId = QStringLiteral(
    "Сохранение отняло бы у файла бит set-user-ID, вернуть который может только владелец файла");
inline const QString LosesSetGroupId =
    QStringLiteral("Сохранение отняло бы у файла бит set-group-ID, вернуть который может только "
                   "владелец файла, состоящий в его группе");
inline const QString LosesCapabilities =
    QStringLiteral("Сохранение отняло бы у файла права (capabilities), вернуть которые может "
                   "только тот, кому разрешено их ставить");
inline const QString NotARegularFileToOpen =
    QStringLiteral("Открыть страницей можно только обычный файл");
inline const QString NotUtf8 =
    QStringLiteral("Открываются только страницы в UTF-8, с меткой порядка байтов или без неё");
inline const QString TooLarge =
    QStringLiteral("Страница больше %1 МБ, а больших программа не открывает")
        .arg(page::MaxPageBytes >> 20);
inline const QString TooManyLines =
    QStringLiteral("В странице больше 2\u00A0000\u00A0000 строк, а таких программа не открывает");
// Where the working folder a relative name is taken against is gone.
inline QString WorkingFolderUnnamed(const QString &systemReason)
{
    return QStringLiteral("Не удаётся определить рабочую папку: %1").arg(systemReason);
}
} // namespace reason

} // namespace message
