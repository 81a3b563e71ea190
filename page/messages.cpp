// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include "filename.h"
#include "readpage.h"
#include "writepage.h"

#include <QDir>
#include <QLocale>

#include <new>

using namespace Qt::Literals::StringLiterals;

namespace page {

namespace detail {

namespace {

// Why a standard failure stopped what the program was doing.
QString standardReason(const std::exception &failure)
{
    // The cast is on a pointer, so a failure of another type gives null instead of throwing. Types
    // derived from std::bad_alloc count as out of memory too; the rest get the general words for
    // an internal error, and their what() is not shown.
    return dynamic_cast<const std::bad_alloc *>(&failure) ? u"Не хватило памяти"_s
                                                          : u"Внутренняя ошибка программы"_s;
}

// "<what> \"<absolute path>\". <reason>", the reason without its trailing
// spaces, line breaks and full stops.
Error fileError(const QString &what, const QString &absolutePath, const QString &reason)
{
    QString trimmed = reason;
    // The emptiness test comes first because back() needs a character. "Access denied.\r\n" loses
    // its last three characters here; a reason made only of such characters ends up empty.
    while (!trimmed.isEmpty() && QStringView(u" \r\n.").contains(trimmed.back()))
        trimmed.chop(1);
    // A NUL in a name shows as the symbol for it: as itself it is invisible,
    // and it would cut the message short wherever it is read as C text.
    const QString path = QDir::toNativeSeparators(absolutePath).replace(QChar(0), QChar(0x2400));
    // One arg() call with all three values fills the places in a single pass, so a "%3" inside a
    // file name stays as it is. Chained calls would take it for a place to fill.
    return Error(u"%1 \"%2\". %3"_s.arg(what, path, trimmed));
}

QString lostWords(LostOnSave what)
{
    // Each phrase is worded to end the sentence in wouldLose, so it has no capital at the start
    // and no full stop.
    switch (what) {
    case LostOnSave::SetUserIdBit:
        return u"бит set-user-ID, вернуть который может только владелец файла"_s;
    case LostOnSave::SetGroupIdBit:
        return u"бит set-group-ID, вернуть который может только владелец файла, состоящий в его группе"_s;
    case LostOnSave::Capabilities:
        return u"права (capabilities), вернуть которые может только тот, кому разрешено их ставить"_s;
    // Nothing gives an empty string, which would leave the wouldLose sentence without its object:
    // call that only for a real loss.
    case LostOnSave::Nothing:
        break;
    }
    return {};
}

} // namespace

// The save refusals below that name the page go through here, so they share its opening words and
// the trimming in fileError.
Error cannotCreate(const QString &absolutePath, const QString &reason)
{
    return fileError(u"Cannot create file"_s, absolutePath, reason);
}

Error streamWriteError()
{
    return Error(u"Stream write error"_s);
}

Error streamWriteErrorKeptBackup(const QString &backupPath)
{
    return Error(u"Stream write error. Прежняя страница цела в копии \"%1\""_s.arg(
        QDir::toNativeSeparators(backupPath)));
}

Error nameNotConfirmed()
{
    // Unlike the plain stream error, this one says that the new page was written. Only its name is
    // in doubt: after a power cut the earlier page may stand there again.
    return Error(u"Stream write error. Новая страница записана, но диск не подтвердил её имя: "
                 u"после сбоя питания на её месте может оказаться прежняя"_s);
}

Error notARegularFileToWrite(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"Страницей можно записать только обычный файл, а это устройство, канал "
                        u"или сокет"_s);
}

Error strangersFile(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"Файл принадлежит другому пользователю и лежит в папке, куда пишут и "
                        u"другие: в него ничего не записано"_s);
}

Error strangersLink(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"Ссылка на пути принадлежит другому пользователю и лежит в папке, куда "
                        u"пишут и другие: по ней программа не переходит"_s);
}

Error keptChanging(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"Страница всё время менялась, пока её сохраняли"_s);
}

Error earlierPageNotSafe(const QString &absolutePath, CopyFolders offered)
{
    // None means that no folder takes the copy. Any other value is worded as folders in memory
    // only, whose contents a power cut would lose.
    const QString why = offered == CopyFolders::None
        ? u"ни одна папка не принимает её копию"_s
        : u"копию принимают только папки в памяти, которые теряются при сбое питания"_s;
    return cannotCreate(absolutePath,
                        u"Прежнюю страницу не сберечь: её пришлось бы переписать на месте, а "_s
                            + why);
}

Error deviceName(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"Windows оставляет это имя за устройством: выберите другое"_s);
}

// Gives the bare reason, with no path and no Error around it; the caller has to put it into a
// message.
QString folderUnderName()
{
    return u"Под этим именем папка, а страницей можно записать только файл"_s;
}

Error wouldLose(const QString &absolutePath, LostOnSave what)
{
    return cannotCreate(absolutePath, u"Сохранение отняло бы у файла %1"_s.arg(lostWords(what)));
}

Error backupLeft(const QString &backupPath, const QString &reason)
{
    // The first part ends in a colon because fileError puts the quoted path straight after it.
    // That path is the backup's, not the page's, so the user can find the file left behind.
    return fileError(u"Страница сохранена, но копию прежней страницы удалить не удалось:"_s,
                     backupPath, reason);
}

Error copyLeftUnsaved(const QString &backupPath, const QString &reason)
{
    // Differs from backupLeft in the outcome it reports: here the new page was not saved.
    return fileError(u"Страница не сохранена, а копию прежней страницы удалить не удалось:"_s,
                     backupPath, reason);
}

// The counterpart of cannotCreate for reading: the other refusals to open a page are built on it
// and pass only their reason.
Error cannotOpen(const QString &absolutePath, const QString &reason)
{
    return fileError(u"Не удаётся открыть файл"_s, absolutePath, reason);
}

Error notARegularFile(const QString &absolutePath)
{
    return cannotOpen(absolutePath, u"Открыть страницей можно только обычный файл"_s);
}

Error tooLargeToOpen(const QString &absolutePath)
{
    // The shift by 20 turns bytes into whole units of 1048576 and drops any remainder: 3145728
    // would show as 3.
    return cannotOpen(
        absolutePath,
        u"Страница больше %1 МБ, а больших программа не открывает"_s.arg(MaxPageBytes >> 20));
}

Error tooManyLinesToOpen(const QString &absolutePath)
{
    // The Russian locale is named outright, so the digits are grouped to suit the Russian sentence
    // whatever locale the system has.
    return cannotOpen(absolutePath,
                      u"В странице больше %1 строк, а таких программа не открывает"_s.arg(
                          QLocale(QLocale::Russian).toString(MaxPageLines)));
}

Error notUtf8(const QString &absolutePath)
{
    return cannotOpen(
        absolutePath,
        u"Открываются только страницы в UTF-8, с меткой порядка байтов или без неё"_s);
}

QString workingFolderUnnamed(const QString &reason)
{
    // The reason goes in untrimmed; when this text is itself passed on as a reason to fileError,
    // its end is trimmed there.
    return u"Не удаётся определить рабочую папку: %1"_s.arg(reason);
}

} // namespace detail

Error NameChangedByDialog(const QString &absolutePath)
{
    return detail::cannotCreate(absolutePath,
                                u"Имя не в UTF-8, и диалог сохранения вернул его изменённым: "
                                u"выберите другое имя или сохраните из диалога, который имя "
                                u"не меняет"_s);
}

Error StandardFailure(const std::exception &failure, FileAction action, const QString &fileName)
{
    const QString path = AbsolutePageName(fileName);
    // An empty path means that no absolute name could be made; the name as given then stands in,
    // so the message still tells which file it was.
    const QString named = path.isEmpty() ? fileName : path;
    const QString reason = detail::standardReason(failure);
    // Any action other than Open is reported as a failure to create the file.
    return action == FileAction::Open ? detail::cannotOpen(named, reason)
                                      : detail::cannotCreate(named, reason);
}

// For a failure with no file to name: the reason is followed by words saying that the action was
// not carried out.
Error StandardFailure(const std::exception &failure)
{
    return Error(detail::standardReason(failure) + u": действие не выполнено"_s);
}

} // namespace page
