// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Windows completes nothing as it is typed, and selects no entry when
    // the typing ends: a kind is chosen from the list only.
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { forgetChoice(); });
    view()->setTextElideMode(Qt::ElideNone);
    // Qt leaves the field scrolled to the end of a chosen entry, so that the
    // longer ones read "…ленький заголовок". As on Windows, the entry is
    // selected whole, from its start, also when the one chosen already is
    // chosen again.
    const auto showChoiceFromStart = [this](int index) {
        if (index < 0)
            return;
        const int length = int(lineEdit()->text().size());
        lineEdit()->setSelection(length, -length);
    };
    connect(this, &QComboBox::currentIndexChanged, this, showChoiceFromStart);
    connect(this, &QComboBox::activated, this, showChoiceFromStart);
}

// The typed text stays, and so does the caret, but no entry counts as
// chosen.
void KindBox::forgetChoice()
{
    if (currentIndex() < 0 || view()->isVisible())
        return;
    QLineEdit *field = lineEdit();
    const QString typed = field->text();
    const int caret = field->cursorPosition();
    setCurrentIndex(-1);
    field->setText(typed);
    field->setCursorPosition(caret);
}

void KindBox::showPopup()
{
    if (currentIndex() < 0 && !currentText().isEmpty()) {
        // The first entry that starts with the typed text, in any case.
        if (const int typed = findText(currentText(), Qt::MatchStartsWith); typed >= 0)
            setCurrentIndex(typed);
    }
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

void KindBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // As a Windows edit: no selection shown without the focus. (The list
    // opening takes the focus for a moment: that keeps it.)
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        lineEdit()->deselect();
}
