// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorbox.h"

#include <QGuiApplication>
#include <QMessageBox>

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    ErrorBoxText(message), QMessageBox::Ok, parent);
    // A path may hold anything, markup included: it is shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
