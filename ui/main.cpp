#include "Unit1.h"
#include "russiantexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application name stays Qt's default, the executable's name: it is
    // the caption of the error box.
    QApplication::setApplicationVersion(QStringLiteral(HTMLPAGE_VERSION));
    InstallRussianQtTexts();

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
