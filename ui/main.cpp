#include "Unit1.h"
#include "commandline.h"
#include "russiantexts.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = HandleCommandLine(arguments))
        return *status;

#ifdef SIGXFSZ
    // A file size limit (ulimit -f) would otherwise kill the program in the
    // middle of a save, and every unsaved text with it: ignored, the write
    // fails instead, and the save says so.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    QApplication application(argc, argv);
    // The application name stays Qt's default, the executable's name: it is
    // the caption of the error box.
    QApplication::setApplicationVersion(QStringLiteral(HTMLPAGE_VERSION));
    InstallRussianQtTexts();

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
