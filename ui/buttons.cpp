// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttons.h"

#include <QKeyEvent>

void PushButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out; with Ctrl,
    // Shift or Alt held the key goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
