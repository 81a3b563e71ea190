// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "page.h"

QStringList ProgramArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << page::FileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

std::optional<QString> LocalFileOf(const QString &uri)
{
    QStringView rest = QStringView(uri).sliced(5); // past "file:"
    if (rest.startsWith(u"//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView host = rest.left(slash);
        if (slash < 0 || !(host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0))
            return std::nullopt;
        rest = rest.sliced(slash);
    }
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    // Percent-encoded bytes are the name's own, UTF-8 or not.
    return page::FileNameFromBytes(
        QByteArray::fromPercentEncoding(page::FileNameBytes(rest.toString())));
}
