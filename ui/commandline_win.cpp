// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include <QUrl>

#include <windows.h>
#include <shellapi.h>

QStringList ProgramArguments(int, char *[])
{
    // As the system keeps them, in UTF-16: the narrow arguments have lost
    // every character outside the code page.
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return arguments;
}

std::optional<QString> LocalFileOf(const QString &uri)
{
    // Another host names a file of another computer (a share): refused, as
    // on Linux.
    const QUrl url(uri);
    const QString host = url.host();
    if (!url.isValid() || !(host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0))
        return std::nullopt;
    // The query and the fragment are no part of the name; a NUL is in no
    // name.
    const QString file = url.toLocalFile();
    return file.isEmpty() || file.contains(QChar(0)) ? std::nullopt : std::optional(file);
}
