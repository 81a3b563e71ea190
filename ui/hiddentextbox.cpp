// SPDX-License-Identifier: GPL-3.0-or-later
#include "hiddentextbox.h"

// Turns each show request into a hide, calling QWidget's version to avoid recursion.
HiddenTextBox::HiddenTextBox(QWidget *parent)
    : QWidget(parent)
{
    QWidget::setVisible(false);
}

void HiddenTextBox::setVisible(bool)
{
    QWidget::setVisible(false);
}
