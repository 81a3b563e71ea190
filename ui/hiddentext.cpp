// SPDX-License-Identifier: GPL-3.0-or-later
#include "hiddentext.h"

// Hides itself explicitly from construction on, so showing the parent leaves it hidden.
HiddenText::HiddenText(QWidget *parent)
    : QWidget(parent)
{
    QWidget::setVisible(false);
}

void HiddenText::setVisible(bool)
{
    QWidget::setVisible(false);
}
