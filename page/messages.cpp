// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include "readpage.h"
#include "writepage.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace page {

namespace detail {

namespace {

// "<what> \"<absolute path>\". <reason>", the reason without its trailing
// spaces, line breaks and full stops.
Error fileError(const QString &what, const QString &absolutePath, const QString &reason)
{
    QString trimmed = reason;
    while (!trimmed.isEmpty() && QStringView(u" \r\n.").contains(trimmed.back()))
        trimmed.chop(1);
    // A NUL in a name shows as the symbol for it: as itself it is invisible,
    // and it would cut the message short wherever it is read as C text.
    const QString path = QDir::toNativeSeparators(absolutePath).replace(QChar(0), QChar(0x2400));
    return Error(u"%1 \"%2\". %3"_s.arg(what, path, trimmed));
}

QString lostWords(LostOnSave what)
{
    switch (what) {
    case LostOnSave::SetUserIdBit:
        return u"its set-user-ID bit, which only its owner can give back"_s;
    case LostOnSave::SetGroupIdBit:
        return u"its set-group-ID bit, which only its owner, in its group, can give back"_s;
    case LostOnSave::Capabilities:
        return u"its file capabilities, which only a user allowed to set them can give back"_s;
    case LostOnSave::Nothing:
        break;
    }
    return {};
}

} // namespace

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
    return Error(u"Stream write error. The earlier page is kept whole in \"%1\""_s.arg(
        QDir::toNativeSeparators(backupPath)));
}

Error notARegularFileToWrite(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"Only a regular file can be written as a page, and this is a device, a "
                        u"pipe or a socket"_s);
}

Error strangersFile(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"It belongs to someone else, in a folder others may write to, and is not "
                        u"written to"_s);
}

Error strangersLink(const QString &absolutePath)
{
    return cannotCreate(absolutePath,
                        u"A link on the way belongs to someone else, in a folder others may write "
                        u"to, and is not followed"_s);
}

Error keptChanging(const QString &absolutePath)
{
    return cannotCreate(absolutePath, u"The page kept changing while it was being saved"_s);
}

Error earlierPageNotSafe(const QString &absolutePath)
{
    return cannotCreate(
        absolutePath,
        u"The earlier page could not be kept safe: it must be written over in place, "
        u"and no folder on a disk that survives a power cut takes a copy of it"_s);
}

Error wouldLose(const QString &absolutePath, LostOnSave what)
{
    return cannotCreate(absolutePath, u"Saving it would take away %1"_s.arg(lostWords(what)));
}

Error backupLeft(const QString &backupPath, const QString &reason)
{
    return fileError(u"The page is saved, but the copy of the earlier page could not be removed:"_s,
                     backupPath, reason);
}

Error cannotOpen(const QString &absolutePath, const QString &reason)
{
    return fileError(u"Cannot open file"_s, absolutePath, reason);
}

Error notARegularFile(const QString &absolutePath)
{
    return cannotOpen(absolutePath, u"Only a regular file can be opened as a page"_s);
}

Error tooLargeToOpen(const QString &absolutePath)
{
    return cannotOpen(
        absolutePath,
        u"The page is larger than %1 MB, the most this program opens"_s.arg(MaxPageBytes >> 20));
}

Error notUtf8(const QString &absolutePath)
{
    return cannotOpen(absolutePath,
                      u"Only UTF-8 pages, with or without a byte order mark, are opened"_s);
}

} // namespace detail

Error NameChangedByDialog(const QString &absolutePath)
{
    return detail::cannotCreate(absolutePath,
                                u"The name is not UTF-8, and the save dialog gave it back "
                                u"changed: choose another name, or save from a dialog that "
                                u"keeps it"_s);
}

} // namespace page
