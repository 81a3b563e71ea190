#include "kindbox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

KindBox::KindBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // An added entry would give an element kind beyond the list's seven.
    setInsertPolicy(QComboBox::NoInsert);
    view()->setTextElideMode(Qt::ElideNone);
    // Qt leaves the field scrolled to the end of a chosen entry, so that the
    // longer ones read "…ленький заголовок". As on Windows, the entry is
    // selected whole, from its start.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        const int length = int(lineEdit()->text().size());
        lineEdit()->setSelection(length, -length);
    });
}

void KindBox::showPopup()
{
    // Wide enough for every entry whole, however narrow the box.
    QAbstractItemView *list = view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    QComboBox::showPopup();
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
