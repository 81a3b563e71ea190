// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "page.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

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
    // The path ends where a query or a fragment begins: a name's own "?"
    // and "#" come encoded.
    const qsizetype end = rest.indexOf(QRegularExpression(u"[?#]"_s));
    rest = rest.left(end);
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    // Percent-encoded bytes are the name's own, UTF-8 or not; a NUL is in
    // no name.
    const QByteArray name = QByteArray::fromPercentEncoding(page::FileNameBytes(rest.toString()));
    if (name.contains('\0'))
        return std::nullopt;
    return page::FileNameFromBytes(name);
}
