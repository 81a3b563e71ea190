// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The text of the error box: the message, with a full stop appended when its
// last character comes after the full stop in Unicode.
QString ErrorBoxText(const QString &message);

// The modal error box, its text shown as plain text: error icon, a single OK button, the
// application's title as caption.
void ShowErrorBox(QWidget *parent, const QString &message);
