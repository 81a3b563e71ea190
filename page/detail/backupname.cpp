// SPDX-License-Identifier: GPL-3.0-or-later
#include "backupname.h"

#include "filename.h"

using namespace Qt::Literals::StringLiterals;

namespace page::detail {

namespace {

// The longest name most file systems take.
constexpr qsizetype NameMax = 255;

// A name's length as the system counts it.
qsizetype nameLength(QStringView name)
{
#ifdef Q_OS_WIN
    return name.size();
#else
    return FileNameBytes(name.toString()).size();
#endif
}

} // namespace

QString BackupName(const QString &pageName, const QDateTime &savedAt, int attempt)
{
    QString suffix = u'.' + savedAt.toString(u"yyyy-MM-dd-HHmmss"_s);
    if (attempt > 0)
        suffix += u'-' + QString::number(attempt + 1);
    suffix += u".bak"_s;
    const qsizetype room = NameMax - nameLength(suffix);
    QStringView kept(pageName);
    while (nameLength(kept) > room) {
        kept.chop(1);
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1); // not half a character
    }
    return kept + suffix;
}

} // namespace page::detail
