#include "kindbox.h"

#include <QKeyEvent>

KindBox::KindBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // An added entry would give an element kind beyond the list's seven.
    setInsertPolicy(QComboBox::NoInsert);
}

void KindBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Down) {
        showPopup();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_F4) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
