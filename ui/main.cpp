#include "Unit1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application name stays Qt's default, the executable's name: it is
    // the caption of the error box.
    QApplication::setApplicationVersion(QStringLiteral(HTMLPAGE_VERSION));

    // The window speaks Russian whatever the system's language, and so do
    // the dialogs Qt draws for it, where Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
