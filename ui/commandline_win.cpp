#include "commandline.h"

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
