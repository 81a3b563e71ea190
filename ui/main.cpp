// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"
#include "commandline.h"
#include "displaycheck.h"
#include "russiantexts.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    const CommandLine commandLine = HandleCommandLine(ProgramArguments(argc, argv));
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;

#ifdef SIGXFSZ
    // A file size limit (ulimit -f) would otherwise kill the program in the
    // middle of a save, and every unsaved text with it: ignored, the write
    // fails instead, and the save says so.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // Qt is given no argument of the user's: it would take some for its own
    // options ("-reverse"), after "--" too. The program takes none of them.
    int qtArgc = 1;
    const std::unique_ptr<QApplication> application = ApplicationOnADisplay(qtArgc, argv);
    // The application name stays Qt's default, the executable's name: it is
    // the caption of the error box.
    QApplication::setApplicationVersion(QStringLiteral(HTMLPAGE_VERSION));
    // The window's tie to its desktop entry: the app id on Wayland, and so
    // the launcher's icon and the dock's grouping (WM_CLASS on X11 is the
    // application name, which the entry names as StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.htmlpage.htmlpage"));
    InstallRussianQtTexts();

    TForm1 Form1;
    Form1.show();
    if (!commandLine.pageFile.isEmpty())
        Form1.OpenPage(commandLine.pageFile);
    return QApplication::exec();
}
