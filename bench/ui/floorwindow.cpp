// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up: a Qt Widgets program whose window shows one line of
// Cyrillic text in one label, so that it, too, loads fonts and draws text
// before its first frame.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Пустая страница"));
    window.resize(624, 441);
    window.show();
    return application.exec();
}
